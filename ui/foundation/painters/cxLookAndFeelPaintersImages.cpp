/*
 * Turns the system's radio glyph into ready-made pictures and keeps them, with the indicator
 * images and scroll-bar patterns, in file-level pointers. The radio list measures the glyph by
 * drawing it and reading pixels back, reduces it to a grid of small values, then colours that grid
 * once per combination of look, state and flags. Drawing therefore comes down to computing a key,
 * looking up a list index and blitting. Colours are fixed when pictures are built, so a change of
 * system colours shows only after a rebuild. Measuring must precede the pattern, and the pattern
 * must precede the images.
 */
#include "ui/foundation/painters/cxLookAndFeelPaintersImages.h"

#include "platform/graphics/colors.h"
#include "ui/foundation/painters/cxLookAndFeelPaintersManager.h"
#include "ui/foundation/painters/cxLookAndFeels.h"
#include "ui/foundation/graphics/dxOffice11.h"

#include <windows.h>

#include <algorithm>
#include <array>
#include <cstdint>
#include <cstring>

namespace {

// These counts and the weights in ImageKey depend on each other: 4 states x 2 checked x 4 kinds x
// 2 design-time x 2 focused gives 128. Adding a kind means changing the weights of the two flags
// above it as well.
constexpr int RadioKindCount = 4;
constexpr int RadioKindUltraFlat = 2;
constexpr int RadioKindOffice11 = 3;
constexpr int RadioImageCount = 128;

// DrawFrameControl's flags: the radio glyph's mask, and the checked glyph,
// both flat.
constexpr UINT RadioMaskFlags = DFCS_BUTTONRADIOMASK | DFCS_FLAT;
constexpr UINT RadioCheckedImageFlags = DFCS_BUTTONRADIOIMAGE | DFCS_CHECKED | DFCS_FLAT;

// Packs the combination into one number, the state taking the lowest two bits. With state value 3,
// checked, kind 2, design-time and no focus the key is 2 + 4 + 16 + 32 + 0 = 54. State values 1 to
// 4 and kinds 0 to 3 fill 0 to 127 without collisions; ImageIndexOf checks both before calling.
int ImageKey(int kind, TcxButtonState state, bool checked, bool focused, bool isDesigning) {
    return (static_cast<int>(state) - 1) + 4 * (checked ? 1 : 0) + 8 * kind + 32 * (isDesigning ? 1 : 0) +
           64 * (focused ? 1 : 0);
}

// 0x00RRGGBB of a colour, as a 32-bit DIB holds it (alpha 0).
std::uint32_t Quad(TColor color) {
    // A COLORREF keeps red in its low byte while the DIB pixel keeps blue there, so the channels
    // are swapped: 0x00112233 becomes 0x00332211. ColorToRGB comes first because system colours
    // such as clBtnShadow are identifiers, not RGB values.
    const COLORREF c = static_cast<COLORREF>(ColorToRGB(color));
    return static_cast<std::uint32_t>(GetRValue(c)) << 16 | static_cast<std::uint32_t>(GetGValue(c)) << 8 |
           GetBValue(c);
}

// A 32-bit DIB bitmap of that size filled white.
std::unique_ptr<TBitmap> WhiteBitmap32(int width, int height) {
    auto bitmap = std::make_unique<TBitmap>();
    bitmap->SetPixelFormat(pf32bit);
    bitmap->SetSize(width, height);
    bitmap->Canvas()->Brush()->SetColor(clWhite);
    bitmap->Canvas()->FillRect(TRect{0, 0, width, height});
    return bitmap;
}

// The top byte is masked off because it carries no colour in these bitmaps; comparisons with 0
// then depend on red, green and blue alone.
std::uint32_t PixelOf(TBitmap* bitmap, int x, int y) {
    return static_cast<const std::uint32_t*>(bitmap->ScanLine(y))[x] & 0x00FFFFFF;
}

// The colour the radio body is drawn in: the painter registered for the
// look answers it; while no painter is registered it is the window colour.
TColor RadioBodyColor(int kind, TcxButtonState state) {
    // Both the registry and the painter may be absent. Images built at such a time keep the window
    // colour as their body until Rebuild runs with the painter registered.
    TcxLookAndFeelPaintersManager* registry = cxLookAndFeelPaintersManager();
    TcxCustomLookAndFeelPainter* painter =
        registry ? registry->PainterByStyle(LookAndFeelStyleOfKind(static_cast<TcxLookAndFeelKind>(kind))) : nullptr;
    return painter ? painter->RadioButtonFaceColor(state) : clWindow;
}

// The colours of pattern values 0 to 6 for one image.
std::array<std::uint32_t, 7> RadioColorMap(int kind, TcxButtonState state, bool checked, bool focused,
                                           bool isDesigning) {
    const bool disabled = state == cxbsDisabled;
    const bool hotOrPressed = state == cxbsHot || state == cxbsPressed;
    const TColor body = RadioBodyColor(kind, state);
    // Entries 0 and 1 colour the outer ring's two halves, 2 and 3 the inner ring's. The flat look
    // uses these defaults as they stand, and the standard look replaces just the inner upper-left
    // one.
    TColor ring[4] = {clBtnShadow, clBtnHighlight, cl3DLight, cl3DLight};
    switch (kind) {
        case 1:
            ring[2] = cl3DDkShadow;
            break;
        case RadioKindUltraFlat: {
            const TColor frame = focused || hotOrPressed || (isDesigning && !disabled) ? clHighlight : clBtnShadow;
            ring[0] = ring[1] = frame;
            // Giving the inner ring the body colour makes it disappear, which leaves a single-line
            // frame around the body.
            ring[2] = ring[3] = body;
            break;
        }
        case RadioKindOffice11: {
            TColor frame = clBtnText;
            // Disabled is tested first, so a disabled button keeps the disabled colour even when
            // it is focused or at design time.
            if (disabled)
                frame = Office11DisabledTextColor();
            else if (focused || hotOrPressed || isDesigning)
                frame = Office11HotFrameColor();
            ring[0] = ring[1] = frame;
            ring[2] = ring[3] = body;
            break;
        }
        default:
            break;
    }
    // An unchecked image paints the dot in the body colour, so one pattern serves both checked and
    // unchecked images.
    TColor dot = body;
    if (checked) {
        if (!disabled)
            dot = clWindowText;
        else
            dot = kind == RadioKindOffice11 ? Office11DisabledTextColor() : clBtnShadow;
    }
    // The position in this array is the pattern value. Value 0, outside the ring, is black and
    // falls where the button mask is white, so it is not drawn.
    return {0, Quad(ring[0]), Quad(ring[1]), Quad(ring[2]), Quad(ring[3]), Quad(body), Quad(dot)};
}

}  // namespace

// ---------------------------------------------------------------------------
// The radio-button images
// ---------------------------------------------------------------------------

TcxRadioButtonImageList::TcxRadioButtonImageList() {
    MeasureSystemRadio();
    imageList_ = std::make_unique<TImageList>(nullptr, radioSize_.cx, radioSize_.cy);
    imageList_->SetMasked(true);
    imageList_->SetImageType(itImage);

    // In an image-list mask white means transparent and black means drawn. The black ellipse lets
    // the whole button through and keeps the corners around it transparent.
    buttonMask_ = std::make_unique<TBitmap>();
    buttonMask_->SetMonochrome(true);
    buttonMask_->SetSize(radioSize_.cx, radioSize_.cy);
    TCanvas* canvas = buttonMask_->Canvas();
    canvas->Brush()->SetColor(clWhite);
    canvas->FillRect(TRect{0, 0, radioSize_.cx, radioSize_.cy});
    canvas->Pen()->SetColor(clBlack);
    canvas->Brush()->SetColor(clBlack);
    DrawEllipseInRect(canvas, TRect{0, 0, radioSize_.cx, radioSize_.cy});

    BuildPattern();
}

TcxRadioButtonImageList::~TcxRadioButtonImageList() = default;

// Draws the glyph twice into an off-screen cell. The mask drawing gives the glyph's bounds, and
// the checked drawing gives the dot's bounds by a colour search. Both rectangles are in cell
// coordinates, with right and bottom exclusive.
void TcxRadioButtonImageList::MeasureSystemRadio() {
    if (CheckBoxCellSize.cx <= 0 || CheckBoxCellSize.cy <= 0) MeasureCheckBoxGlyph();
    const TSize cell = CheckBoxCellSize;
    TBitmap bitmap;
    bitmap.SetPixelFormat(pf24bit);
    bitmap.SetSize(cell.cx, cell.cy);
    TCanvas* canvas = bitmap.Canvas();
    TRect cellRect{0, 0, cell.cx, cell.cy};
    // A 24-bit DIB row stores blue, green, red for each pixel, so the three bytes are put together
    // as 0x00RRGGBB, the same layout as dotColor below.
    auto pixel = [&bitmap](int x, int y) {
        const auto* row = static_cast<const std::uint8_t*>(bitmap.ScanLine(y));
        return static_cast<std::uint32_t>(row[3 * x + 2]) << 16 | static_cast<std::uint32_t>(row[3 * x + 1]) << 8 |
               row[3 * x];
    };

    canvas->Brush()->SetColor(clBlack);
    canvas->FillRect(cellRect);
    DrawFrameControl(canvas->Handle(), &cellRect, DFC_BUTTON, RadioMaskFlags);
    // GDI may still hold the drawing in its batch; without the flush the direct reads through
    // ScanLine could see old pixels.
    GdiFlush();
    // The glyph's columns and rows are those holding a black mask pixel.
    int left = -1, top = -1, cx = 0, cy = 0;
    // Each column counts once, at its first black pixel. Black in columns 1 to 12 gives left 1 and
    // cx 12, so the rectangle's right edge is 13. With no black pixel at all left stays -1, is
    // raised to 0 below, and the size is zero.
    for (int x = 0; x < cell.cx; ++x)
        for (int y = 0; y < cell.cy; ++y)
            if (pixel(x, y) == 0) {
                if (left < 0) left = x;
                ++cx;
                break;
            }
    for (int y = 0; y < cell.cy; ++y)
        for (int x = 0; x < cell.cx; ++x)
            if (pixel(x, y) == 0) {
                if (top < 0) top = y;
                ++cy;
                break;
            }
    radioRect_ = TRect{std::max(left, 0), std::max(top, 0), std::max(left, 0) + cx, std::max(top, 0) + cy};
    radioSize_ = TSize{cx, cy};

    // The system draws the dot in its own window-text colour (the real one,
    // whatever the colours this program resolves). The cell is cleared to
    // another colour first, so that only the dot has it.
    const COLORREF text = GetSysColor(COLOR_WINDOWTEXT);
    const std::uint32_t dotColor = static_cast<std::uint32_t>(GetRValue(text)) << 16 |
                                   static_cast<std::uint32_t>(GetGValue(text)) << 8 | GetBValue(text);
    // Flipping all 24 bits changes each channel, so the background can never equal the text
    // colour: black text gets a white cell.
    canvas->Brush()->SetColor(static_cast<TColor>(text ^ 0x00FFFFFF));
    canvas->FillRect(cellRect);
    DrawFrameControl(canvas->Handle(), &cellRect, DFC_BUTTON, RadioCheckedImageFlags);
    GdiFlush();
    // The bounds are checked before the pixel is read, so the searches below may ask about
    // positions outside the cell.
    auto isDot = [&](int x, int y) {
        return x >= 0 && y >= 0 && x < cell.cx && y < cell.cy && pixel(x, y) == dotColor;
    };
    // The dot is the patch of that colour at the glyph's middle. Glyphs
    // differ between systems (the dot may lie a pixel or two off the exact
    // middle), so the patch is found from the dot pixel nearest the middle
    // and measured whole.
    const int midX = radioRect_.left + cx / 2, midY = radioRect_.top + cy / 2;
    TPoint seed{-1, -1};
    // The square around the middle grows one pixel at a time, and the loops end at the first hit.
    // For a 12 x 12 glyph the reach runs from 0 to 3, so a dot further off than that is not found.
    for (int reach = 0; reach <= std::max(cx, cy) / 4 && seed.x < 0; ++reach)
        for (int dy = -reach; dy <= reach && seed.x < 0; ++dy)
            for (int dx = -reach; dx <= reach && seed.x < 0; ++dx)
                if (isDot(midX + dx, midY + dy)) seed = TPoint{midX + dx, midY + dy};
    // An empty rectangle at the middle is the answer when no dot is found or the patch is
    // rejected; BuildPattern then draws no dot.
    checkDotRect_ = TRect{midX, midY, midX, midY};
    if (seed.x < 0) return;
    // A flood fill over left, right, upper and lower neighbours, widening the rectangle with each
    // pixel taken. Pixels are marked when pushed, not when popped, so none enters the stack twice
    // and the loop must end.
    std::vector<char> seen(static_cast<std::size_t>(cell.cx) * static_cast<std::size_t>(cell.cy), 0);
    std::vector<TPoint> todo{seed};
    seen[static_cast<std::size_t>(seed.y) * cell.cx + seed.x] = 1;
    TRect dot{seed.x, seed.y, seed.x + 1, seed.y + 1};
    while (!todo.empty()) {
        const TPoint p = todo.back();
        todo.pop_back();
        dot = TRect{std::min(dot.left, p.x), std::min(dot.top, p.y), std::max(dot.right, p.x + 1),
                    std::max(dot.bottom, p.y + 1)};
        const TPoint next[4] = {{p.x - 1, p.y}, {p.x + 1, p.y}, {p.x, p.y - 1}, {p.x, p.y + 1}};
        // isDot has to come first in the condition: it rejects neighbours outside the cell, whose
        // index into seen would be invalid.
        for (const TPoint& n : next)
            if (isDot(n.x, n.y) && !seen[static_cast<std::size_t>(n.y) * cell.cx + n.x]) {
                seen[static_cast<std::size_t>(n.y) * cell.cx + n.x] = 1;
                todo.push_back(n);
            }
    }
    // A patch reaching past the glyph is no dot.
    if (dot.left < radioRect_.left || dot.top < radioRect_.top || dot.right > radioRect_.right ||
        dot.bottom > radioRect_.bottom)
        return;
    checkDotRect_ = dot;
}

// Fills the grid in layers that rely on each other: the outer ring bounds the body, the body
// bounds the inner ring, and the dot overwrites whatever lies beneath it. Rows come first in
// pattern_, so it is indexed [y][x]. A zero-sized glyph leaves nothing to draw.
void TcxRadioButtonImageList::BuildPattern() {
    const int cx = radioSize_.cx, cy = radioSize_.cy;
    pattern_.assign(static_cast<std::size_t>(cy), std::vector<int>(static_cast<std::size_t>(cx), 0));
    if (cx <= 0 || cy <= 0) return;
    auto at = [this](int x, int y) -> int& {
        return pattern_[static_cast<std::size_t>(y)][static_cast<std::size_t>(x)];
    };

    // The outer ring: the ellipse's outline, split along the diagonal from
    // the top-right to the bottom-left corner.
    {
        auto bitmap = WhiteBitmap32(cx, cy);
        TCanvas* canvas = bitmap->Canvas();
        canvas->Pen()->SetColor(clBlack);
        canvas->Brush()->SetColor(clWhite);
        DrawEllipseInRect(canvas, TRect{0, 0, cx, cy});
        GdiFlush();
        // The diagonal test is cross-multiplied to stay in integers. In a 12 x 12 glyph pixel (0,
        // 5) compares 121 < 55 and gets 1, while (11, 5) compares 0 < 55 and gets 2. Pixels
        // exactly on the diagonal get 1.
        for (int y = 0; y < cy; ++y)
            for (int x = 0; x < cx; ++x)
                if (PixelOf(bitmap.get(), x, y) == 0) at(x, y) = (cy - 1) * (cx - 1 - x) < (cx - 1) * y ? 2 : 1;
    }

    // The body: every row filled out from the middle up to the ring.
    for (int y = 1; y <= cy - 2; ++y) {
        for (int x = cx / 2 - 1; x >= 0 && at(x, y) == 0; --x) at(x, y) = 5;
        for (int x = cx / 2; x < cx && at(x, y) == 0; ++x) at(x, y) = 5;
    }

    // The inner ring: the body's outermost pixels, by rows and by columns;
    // the first and last row (column) are shaded whole.
    auto shade = [&](int x, int y) {
        const int a = (cy - 1) * (cx - x - 1);
        const int c = y * (cx - 1);
        if (a < c) return 4;
        if (a > c) return 3;
        return x > cx / 2 - 1 ? 4 : 3;
    };
    // Each row is walked from the middle outwards while the neighbour is 3 or more, meaning body
    // or inner ring already shaded, and the last pixel reached is shaded. A row whose middle pixel
    // belongs to the outer ring has no body there and is skipped.
    for (int y = 1; y <= cy - 2; ++y) {
        const bool whole = y == 1 || y == cy - 2;
        const int middle = cx / 2;
        if (at(middle, y) < 3) continue;
        int x = middle;
        if (whole) at(x, y) = shade(x, y);
        while (x - 1 >= 0 && at(x - 1, y) >= 3) {
            --x;
            if (whole) at(x, y) = shade(x, y);
        }
        at(x, y) = shade(x, y);
        x = middle;
        while (x + 1 < cx && at(x + 1, y) >= 3) {
            ++x;
            if (whole) at(x, y) = shade(x, y);
        }
        at(x, y) = shade(x, y);
    }
    // The row pass marks only the left and right ends, which leaves gaps along the flat top and
    // bottom of the circle; walking the columns closes them. Pixels met twice get the same value,
    // because shade depends on the position alone.
    for (int x = 1; x <= cx - 2; ++x) {
        const bool whole = x == 1 || x == cx - 2;
        const int middle = cy / 2;
        if (at(x, middle) < 3) continue;
        int y = middle;
        if (whole) at(x, y) = shade(x, y);
        while (y - 1 >= 0 && at(x, y - 1) >= 3) {
            --y;
            if (whole) at(x, y) = shade(x, y);
        }
        at(x, y) = shade(x, y);
        y = middle;
        while (y + 1 < cy && at(x, y + 1) >= 3) {
            ++y;
            if (whole) at(x, y) = shade(x, y);
        }
        at(x, y) = shade(x, y);
    }

    // The check dot where the system draws it.
    {
        // The dot goes last, so value 6 wins over body and ring. It is redrawn as an ellipse
        // inside the measured rectangle rather than copied pixel by pixel.
        auto bitmap = WhiteBitmap32(cx, cy);
        TCanvas* canvas = bitmap->Canvas();
        canvas->Pen()->SetColor(clBlack);
        canvas->Brush()->SetColor(clBlack);
        // The measured rectangles are relative to the system's cell, the pattern to the glyph:
        // with the glyph at 1 and the dot at 5, the dot starts at column 4 here.
        const TRect dot{checkDotRect_.left - radioRect_.left, checkDotRect_.top - radioRect_.top,
                        checkDotRect_.right - radioRect_.left, checkDotRect_.bottom - radioRect_.top};
        if (dot.right > dot.left && dot.bottom > dot.top) DrawEllipseInRect(canvas, dot);
        GdiFlush();
        for (int y = 0; y < cy; ++y)
            for (int x = 0; x < cx; ++x)
                if (PixelOf(bitmap.get(), x, y) == 0) at(x, y) = 6;
    }
}

// Colours the pattern once for each of the 128 combinations and records where the list put each
// image. A list that already holds images is left alone, so new colours need Rebuild.
void TcxRadioButtonImageList::BuildImages() {
    if (imageList_->Count() > 0) return;
    const int cx = radioSize_.cx, cy = radioSize_.cy;
    if (cx <= 0 || cy <= 0) return;
    // Starting from -1 lets ImageIndexOf report a key as missing until its image has been added.
    indexes_.assign(RadioImageCount, -1);
    auto bitmap = WhiteBitmap32(cx, cy);
    // The nesting follows ImageKey's weights, from focused with 64 down to the state with 1.
    // Lookups still go through indexes_ and do not rely on the list's order.
    for (int focused = 0; focused <= 1; ++focused)
        for (int designing = 0; designing <= 1; ++designing)
            for (int kind = 0; kind < RadioKindCount; ++kind)
                for (int checked = 0; checked <= 1; ++checked)
                    for (int s = cxbsNormal; s <= cxbsDisabled; ++s) {
                        const auto state = static_cast<TcxButtonState>(s);
                        const auto map = RadioColorMap(kind, state, checked != 0, focused != 0, designing != 0);
                        for (int y = 0; y < cy; ++y) {
                            auto* row = static_cast<std::uint32_t*>(bitmap->ScanLine(y));
                            for (int x = 0; x < cx; ++x) row[x] = map[static_cast<std::size_t>(PatternAt(x, y))];
                        }
                        const int index = imageList_->Add(bitmap.get(), buttonMask_.get());
                        indexes_[static_cast<std::size_t>(
                            ImageKey(kind, state, checked != 0, focused != 0, designing != 0))] = index;
                    }
}

// The list has to be emptied first, since BuildImages returns at once when it holds images. Glyph
// size, mask and pattern stay as the constructor measured them; just the colours are taken afresh.
void TcxRadioButtonImageList::Rebuild() {
    imageList_->Clear();
    BuildImages();
}

int TcxRadioButtonImageList::ImageIndexOf(int kind, TcxButtonState state, bool checked, bool focused,
                                          bool isDesigning) const {
    // Without this check a wrong kind could hit another image: kind 4 adds 32, the same as the
    // design-time flag with kind 0. Before BuildImages has run indexes_ is empty, and the size
    // test below returns -1.
    if (kind < 0 || kind >= RadioKindCount || state < cxbsNormal || state > cxbsDisabled) return -1;
    const auto key = static_cast<std::size_t>(ImageKey(kind, state, checked, focused, isDesigning));
    return key < indexes_.size() ? indexes_[key] : -1;
}

void TcxRadioButtonImageList::ImageSize(TSize& size) const {
    size = TSize{imageList_->Width(), imageList_->Height()};
}

int TcxRadioButtonImageList::ImageCount() const { return imageList_->Count(); }

void TcxRadioButtonImageList::DrawRadio(TcxCanvas* canvas, int x, int y, TColor bkColor, int kind,
                                        TcxButtonState state, bool checked, bool focused, bool isDesigning) {
    const int index = ImageIndexOf(kind, state, checked, focused, isDesigning);
    if (index < 0) return;
    if (bkColor == clDefault) {
        imageList_->Draw(canvas->NativeCanvas(), x, y, index, true);
        return;
    }
    // Background and glyph are put together off screen and copied in one step, so the canvas never
    // shows the background without its button. The rectangle painted is exactly the glyph's size.
    TBitmap bitmap;
    bitmap.SetPixelFormat(pf32bit);
    bitmap.SetSize(radioSize_.cx, radioSize_.cy);
    bitmap.Canvas()->Brush()->SetColor(ColorToRGB(bkColor));
    bitmap.Canvas()->FillRect(TRect{0, 0, radioSize_.cx, radioSize_.cy});
    imageList_->Draw(bitmap.Canvas(), 0, 0, index, true);
    canvas->NativeCanvas()->Draw(x, y, &bitmap);
}

namespace {

std::unique_ptr<TcxRadioButtonImageList> radioButtonImages;
// Stays null until LoadIndicatorImages finds its first picture.
std::unique_ptr<TImageList> indicatorImages;
std::array<std::unique_ptr<TBitmap>, 2> scrollBarPatterns;

}  // namespace

// Creation and building happen together, so callers get a filled list unless the glyph measured
// empty. The pointer remains owned here and is invalid after FreeRadioButtonImages.
TcxRadioButtonImageList* RadioButtonImages() {
    if (!radioButtonImages) {
        radioButtonImages = std::make_unique<TcxRadioButtonImageList>();
        radioButtonImages->BuildImages();
    }
    return radioButtonImages.get();
}

TcxRadioButtonImageList* RadioButtonImagesIfMade() { return radioButtonImages.get(); }

void FreeRadioButtonImages() { radioButtonImages.reset(); }

// ---------------------------------------------------------------------------
// The row-indicator images
// ---------------------------------------------------------------------------

TImageList* IndicatorImages() { return indicatorImages.get(); }

// Adds to an existing list, so it is meant to run once between calls of FreeIndicatorImages; a
// second run would append the pictures again after the first set.
void LoadIndicatorImages() {
    static const wchar_t* const names[] = {L"CX_ARROWBITMAP",      L"CX_EDITBITMAP",      L"CX_INSERTBITMAP",
                                           L"CX_MULTIDOTBITMAP",   L"CX_MULTIARROWBITMAP", L"CX_FILTERBITMAP"};
    // A null name yields the module of the running executable, so the pictures are looked up there
    // and not in a DLL.
    const HINSTANCE module = GetModuleHandleW(nullptr);
    TBitmap bitmap;
    for (const wchar_t* name : names) {
        // A program without the pictures keeps the ones before the first
        // missing one, so that every image stays at its kind's index.
        if (FindResourceW(module, name, MAKEINTRESOURCEW(2) /* RT_BITMAP */) == nullptr) break;
        bitmap.LoadFromResourceName(module, name);
        // The first picture found sets the list's image size, and the ones after it are added to
        // that same list.
        if (!indicatorImages)
            indicatorImages = std::make_unique<TImageList>(nullptr, bitmap.GetWidth(), bitmap.GetHeight());
        indicatorImages->AddMasked(&bitmap, clWhite);
    }
}

void FreeIndicatorImages() { indicatorImages.reset(); }

// ---------------------------------------------------------------------------
// The scroll-bar patterns
// ---------------------------------------------------------------------------

TBitmap* ScrollBarPattern(int index) {
    return index >= 0 && index < 2 ? scrollBarPatterns[static_cast<std::size_t>(index)].get() : nullptr;
}

// Replaces the bitmap objects, so pointers obtained earlier from ScrollBarPattern become invalid.
// RebuildScrollBarPatterns repaints existing bitmaps in place and keeps such pointers good.
void CreateScrollBarPatterns() {
    for (auto& pattern : scrollBarPatterns) {
        pattern = std::make_unique<TBitmap>();
        pattern->SetSize(8, 8);
    }
    RebuildScrollBarPatterns();
}

void RebuildScrollBarPatterns() {
    static const TColor even[2] = {clBtnFace, clBlack};
    static const TColor odd[2] = {clBtnHighlight, cl3DDkShadow};
    for (std::size_t i = 0; i < scrollBarPatterns.size(); ++i) {
        if (!scrollBarPatterns[i]) {
            scrollBarPatterns[i] = std::make_unique<TBitmap>();
            scrollBarPatterns[i]->SetSize(8, 8);
        }
        TCanvas* canvas = scrollBarPatterns[i]->Canvas();
        // The system colours are resolved to RGB here, so the patterns keep these values until the
        // next rebuild.
        const TColor evenColor = ColorToRGB(even[i]), oddColor = ColorToRGB(odd[i]);
        for (int y = 0; y < 8; ++y)
            for (int x = 0; x < 8; ++x) canvas->SetPixels(x, y, (x + y) % 2 == 0 ? evenColor : oddColor);
    }
}

void FreeScrollBarBitmaps() {
    for (auto& pattern : scrollBarPatterns) pattern.reset();
}

void FillScrollBarPageArea(TcxCanvas* canvas, const TRect& rect, bool pressed) {
    TBrush* brush = canvas->GetBrush();
    brush->SetBitmap(ScrollBarPattern(pressed ? 1 : 0));
    // GDI applies the origin to the brush selected next, so it is set before the fill. With the
    // origin at 0, 0, device pixel (17, 3) always shows pattern pixel (1, 3), wherever the
    // rectangle begins.
    SetBrushOrgEx(canvas->GetHandle(), 0, 0, nullptr);
    canvas->FillRect(rect);
    // The bitmap belongs to scrollBarPatterns and may be freed there, so the canvas's brush must
    // not go on referring to it.
    brush->SetBitmap(nullptr);
    brush->SetStyle(bsSolid);
}
