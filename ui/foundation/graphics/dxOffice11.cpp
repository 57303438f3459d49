/*
 * Computes a numbered table of colours, either from one of three fixed schemes picked by the
 * Windows theme or from the system colours, and draws fills, gradients, arrows and grips with it.
 * ComputeOffice11Colors fills the table first, because the shared brushes and the recoloured
 * submenu bitmap are built from it. Office11AddRef builds those resources for the first user,
 * Office11Release frees them with the last, and Office11RefreshColors rebuilds them in between.
 * Plain linear gradients use msimg32 while the unit is started and are otherwise painted strip by
 * strip.
 */
#include "ui/foundation/graphics/dxOffice11.h"

#include "platform/graphics/gdiholders.h"
#include "platform/graphics/resources.h"
#include "platform/graphics/systemfacts.h"
#include "platform/rtl/binder.h"
#include "platform/rtl/fileutils.h"
#include "platform/rtl/sysutils.h"
#include "ui/foundation/graphics/cxGraphics.h"
#include "ui/foundation/graphics/dxThemeManager.h"
#include "ui/foundation/graphics/dxUxTheme.h"

#include <algorithm>
#include <cmath>
#include <memory>

namespace {

// ---------------------------------------------------------------------------
// Unit state
// ---------------------------------------------------------------------------

// The scheme table as 0xRRGGBB, one row per scheme (blue, olive, silver).
constexpr std::uint32_t SchemeTable[3][Office11SchemeEntryCount] = {
    {0xDDECFE, 0x81A9E2, 0x9EBEF5, 0xC3DAF9, 0x003591, 0x75A6F1, 0xFFC176, 0xFFF8D3, 0xFFDD98, 0xFE9552,
     0x3B619C, 0x7BA4E0, 0x274176, 0xFFFFFF, 0x6A8CCB, 0xF1F9FF, 0x2A66C9, 0xC4DBF9, 0x002D96, 0xF6F6F6,
     0xFFEEC2, 0x000080, 0xFFF4CC, 0xFFD091, 0xFFD38E, 0xFE914E, 0xCBE1FC, 0xFFC06F, 0xFE803E, 0xA9C7F0,
     0x000000, 0x8D8D8D, 0xBEDAFB, 0xFBE694, 0xC4DAFA, 0x002D96, 0x3768B9, 0x002D96, 0xD3E5FB, 0x88AEE4,
     0xFFFFDC, 0xF7C05B, 0xFBE694, 0xEE9515, 0xE87F08, 0xF7DA7C, 0x5987D6, 0x033893, 0xFFFFFF},
    {0xF4F7DE, 0xB7C691, 0xD9D9A7, 0xF2F0E4, 0x60776B, 0xB0C28C, 0xFFC176, 0xFFF8D3, 0xFFDD98, 0xFE9552,
     0x608058, 0xB5C48F, 0x515E33, 0xFFFFFF, 0x608058, 0xF4F7DE, 0x74865E, 0xE1DEAD, 0x758D5E, 0xF4F4EE,
     0xFFEEC2, 0x3F5D38, 0xFFF4CC, 0xFFD091, 0xFFD38E, 0xFE914E, 0xD8E3B6, 0xFFC06F, 0xFE803E, 0xC5D49F,
     0x000000, 0x8D8D8D, 0xAFBA91, 0xFBE694, 0xF2F1E4, 0x608058, 0x738954, 0x758D5E, 0xF2F5DB, 0xBCC997,
     0xFFFFDC, 0xF7C05B, 0xFBE694, 0xEE9515, 0xE87F08, 0xF7DA7C, 0xAFC082, 0x637A44, 0xFFFFFF},
    {0xF3F4FA, 0x9997B5, 0xD7D7E5, 0xF3F3F7, 0x767492, 0xB3B2C8, 0xFFC176, 0xFFF8D3, 0xFFDD98, 0xFE9552,
     0x7C7C94, 0x9391B0, 0x545475, 0xFFFFFF, 0x6E6D8F, 0xFFFFFF, 0x7A7999, 0xDBDAE4, 0x7C7C94, 0xFDFAFF,
     0xFFEEC2, 0x4B4B6F, 0xFFF4CC, 0xFFD091, 0xFFD38E, 0xFE914E, 0xD6D3E7, 0xFFC06F, 0xFE803E, 0xC0C0D3,
     0x000000, 0x8D8D8D, 0xE5E5EB, 0xFBE694, 0xF3F3F7, 0x7C7C94, 0x706F91, 0x7C7C94, 0xF0F1F8, 0xA09EBA,
     0xFFFFDC, 0xF7C05B, 0xFBE694, 0xEE9515, 0xE87F08, 0xF7DA7C, 0xA8A7BF, 0x706F91, 0xFFFFFF}};

// Indexed by scheme, with 0 for the system colours. FillSplitGradientRect divides the value by
// 200, so 75 puts the middle colour 37.5 % of the way from the first colour to the second, and 125
// puts it at 62.5 %.
constexpr int SchemeSplitPercents[4] = {75, 41, 125, 40};

// Brush slot (1 .. 16) to its colour number, or to the slot whose handle
// it shares (as a negative number).
constexpr int BrushColors[Office11BrushCount] = {19, 20, 21, 22, 32, 42, 41, 47, 48, 49, 39, -5, 50, -7, -11, 56};

// 0 when no scheme applies, otherwise 1 to 3, one more than the row in SchemeTable.
std::uint8_t scheme = 0;
bool usesSchemeColors = false;
int splitPercent = 75;
std::array<TColor, Office11ColorCount + 1> colors{};  // [0] unused
std::array<TBrushHandle, Office11BrushCount> brushes;  // shared slots stay empty
std::unique_ptr<TBitmap> submenuExpandBitmap, expandButtonMinusBitmap, expandButtonPlusBitmap;
std::array<TColor, 2> expandBoxCornerColors{};
// Moving from 0 to 1 builds the brushes and bitmaps, and moving back to 0 frees them.
int userCount = 0;
std::unique_ptr<TRuntimeLibrary> msimg32;

using TGradientFillProc = BOOL(WINAPI*)(HDC, PTRIVERTEX, ULONG, PVOID, ULONG, ULONG);

// Bound at each call, so that the binder's test seam is followed.
TGradientFillProc GradientFillEntry() {
    // Null before StartOffice11Unit and after FinishOffice11Unit; FillLinearGradient then falls
    // back to SoftwareLinearGradient.
    return msimg32 ? msimg32->Bind<TGradientFillProc>("GradientFill") : nullptr;
}

// TColor keeps red in the lowest byte, the reverse of SchemeTable: pure red is 0x0000FF here and
// 0xFF0000 there.
int R(TColor c) { return static_cast<int>(c & 0xFF); }
int G(TColor c) { return static_cast<int>(c >> 8 & 0xFF); }
int B(TColor c) { return static_cast<int>(c >> 16 & 0xFF); }
// Clamps each channel, so gradient and scaling formulas may pass values outside 0..255 without
// spilling into the neighbouring channel.
TColor MakeColor(int r, int g, int b) {
    return static_cast<TColor>(ClampByte(r)) | static_cast<TColor>(ClampByte(g)) << 8 |
           static_cast<TColor>(ClampByte(b)) << 16;
}
// Applies f to each channel of the resolved colours.
template <class F>
TColor PerChannel(TColor c1, TColor c2, F f) {
    // Both colours must have gone through ColorToRGB, because a system colour holds an index that
    // would be split here as if it were channels.
    return MakeColor(f(R(c1), R(c2)), f(G(c1), G(c2)), f(B(c1), B(c2)));
}

// ---------------------------------------------------------------------------
// Colour computation
// ---------------------------------------------------------------------------

void FillSchemeColors(std::uint8_t s) {
    // Entries count from 0 while colour numbers count from 1, so the two numberings never line up
    // directly: colour 1 is entry 2.
    const auto e = [s](int entry) { return Office11SchemeColor(s, entry); };
    TColor* c = colors.data();
    c[1] = e(2); c[2] = e(3); c[3] = e(0); c[4] = e(1); c[5] = e(5);
    c[6] = e(7); c[7] = e(9); c[8] = e(4); c[9] = e(6); c[10] = e(8);
    c[11] = e(10); c[12] = e(11);
    // The percentage is the share of the first colour, so these three are 90 % of their own entry
    // and 10 % of entry 0.
    c[13] = MixColors(e(5), e(0), 90); c[14] = MixColors(e(7), e(0), 90); c[15] = MixColors(e(9), e(0), 90);
    c[16] = MixColors(e(4), e(11), 50); c[17] = MixColors(e(6), e(11), 50); c[18] = MixColors(e(8), e(11), 50);
    c[19] = e(12); c[20] = e(13); c[21] = e(14); c[22] = e(15);
    c[23] = clBlack; c[24] = clWhite;
    c[25] = e(16); c[26] = e(17); c[27] = e(0); c[28] = e(16);
    c[29] = clWhite; c[30] = clBlack; c[31] = clBlack;
    c[32] = e(19); c[33] = e(0); c[34] = e(1); c[35] = e(0); c[36] = e(1);
    c[37] = MixColors(e(0), clBlack, 92); c[38] = MixColors(e(1), clBlack, 92);
    // The loop also writes entry 30 into colour 51, which the next statement replaces, so that
    // statement has to stay after the loop.
    for (int n = 39; n <= 51; ++n) c[n] = e(n - 21);  // 39 .. 51: entries 18 .. 30 ...
    c[51] = e(20);                                     // ... except 51, entry 20
    c[52] = e(30); c[53] = e(31); c[54] = e(18); c[55] = e(2);
    c[56] = MixColors(e(4), e(11), 50); c[57] = clWhite;
    c[58] = e(18); c[59] = e(32); c[60] = e(33); c[61] = e(35); c[62] = e(34);
    c[63] = MakeColor(0xFD, 0xEE, 0xC9); c[64] = e(36); c[65] = e(11);
    // Colour 66 takes entry 37 and colour 77 takes entry 48, the last value in a table row.
    for (int n = 66; n <= 77; ++n) c[n] = e(n - 29);  // entries 37 .. 48
    c[78] = e(46); c[79] = e(47);
}

void FillSystemColors() {
    // The system colours are resolved once here, so the mixes below work on real channel values.
    const TColor face = ColorToRGB(clBtnFace), window = ColorToRGB(clWindow), shadow = ColorToRGB(clBtnShadow);
    const TColor text = ColorToRGB(clBtnText), highlight = ColorToRGB(clBtnHighlight);
    const auto markHot = [] { return NearestScreenColor(MixSystemColors(-15, 29, 86)); };
    const auto markPressed = [] { return NearestScreenColor(MixSystemColors(42, 11, 47)); };
    const auto hotTrack = [] { return GetHotTrackColor(); };          // MixSystemColors(-2, 30, 72)
    const auto pressedTrack = [] { return GetPressedTrackColor(); };  // MixSystemColors(14, 44, 40)
    const auto checked = [] { return MixSystemColors(41, 11, 48); };
    TColor* c = colors.data();
    // A face channel of 240 and a window channel of 255 mixed at 20 give 48 + 204 = 252, before
    // NearestScreenColor adjusts the result.
    c[1] = face; c[2] = MixColors(face, window, 20); c[3] = MixColors(face, window, 22);
    c[4] = MixColors(face, window, 96); c[5] = MixColors(shadow, window, 74);
    c[6] = markHot(); c[7] = markPressed(); c[8] = shadow; c[9] = markHot(); c[10] = markPressed();
    c[11] = MixColors(face, window, 85); c[12] = face;
    c[13] = MixColors(shadow, window, 50); c[14] = MixColors(markHot(), window, 50);
    c[15] = MixColors(markPressed(), window, 50);
    c[16] = MixColors(shadow, face, 50); c[17] = MixColors(markHot(), face, 50);
    c[18] = MixColors(markPressed(), face, 50);
    c[19] = MixColors(shadow, window, 76); c[20] = window; c[21] = MixColors(shadow, window, 70);
    c[22] = clWhite; c[23] = text; c[24] = window; c[25] = shadow;
    c[26] = MixColors(face, window, 96); c[27] = MixColors(face, window, 22); c[28] = shadow;
    c[29] = highlight; c[30] = text; c[31] = text; c[32] = window;
    c[33] = MixColors(face, window, 22); c[34] = MixColors(face, window, 96);
    c[35] = MixColors(face, window, 22); c[36] = MixColors(face, window, 96);
    // Colours 37 and 38 are colours 33 and 34 darkened to 92 %, the same relation that
    // FillSchemeColors keeps.
    c[37] = MixColors(MixColors(face, window, 22), clBlack, 92);
    c[38] = MixColors(MixColors(face, window, 96), clBlack, 92);
    c[39] = shadow; c[40] = window; c[41] = hotTrack(); c[42] = ColorToRGB(clHighlight);
    c[43] = hotTrack(); c[44] = hotTrack(); c[45] = pressedTrack(); c[46] = pressedTrack();
    c[47] = MixColors(face, window, 96); c[48] = checked(); c[49] = pressedTrack();
    c[50] = MixColors(face, window, 96); c[51] = hotTrack(); c[52] = text; c[53] = ColorToRGB(clGrayText);
    c[54] = shadow; c[55] = face; c[56] = MixColors(shadow, face, 50); c[57] = highlight; c[58] = shadow;
    c[59] = face; c[60] = checked(); c[61] = shadow; c[62] = face; c[63] = face; c[64] = shadow; c[65] = shadow;
    c[66] = NearestScreenColor(shadow); c[67] = NavPaneCaptionColor(true); c[68] = NavPaneCaptionColor(false);
    c[69] = hotTrack(); c[70] = hotTrack(); c[71] = checked(); c[72] = checked();
    c[73] = pressedTrack(); c[74] = pressedTrack();
    c[75] = NearestScreenColor(shadow); c[76] = NearestScreenColor(shadow);
    c[77] = ColorToRGB(clHighlightText); c[78] = NearestScreenColor(face); c[79] = NearestScreenColor(shadow);
}

// ---------------------------------------------------------------------------
// Strips
// ---------------------------------------------------------------------------

// The strip [from, to) along the gradient's direction of rect.
TRect Strip(const TRect& rect, bool horizontal, int from, int to) {
    // The range is half open, so consecutive strips that share a boundary neither overlap nor
    // leave a gap.
    return horizontal ? TRect{from, rect.top, to, rect.bottom} : TRect{rect.left, from, rect.right, to};
}

void FillWithBrushOf(HDC dc, const TRect& rect, TColor rgb) {
    TBrushHandle brush(CreateSolidBrush(rgb));
    FillRect(dc, &rect, brush.Get());
}

// Channel c1 + MulDiv(step, c2 - c1, steps - 1); c1 when there is one step.
int StepChannel(int c1, int c2, int step, int steps) { return steps > 1 ? c1 + MulDiv(step, c2 - c1, steps - 1) : c1; }

void SoftwareLinearGradient(HDC dc, const TRect& rect, TColor c1, TColor c2, bool horizontal) {
    const int start = horizontal ? rect.left : rect.top;
    const int end = horizontal ? rect.right : rect.bottom;
    const int extent = end - start;
    if (extent <= 0) return;
    // At most 256 strips, as a channel has no more than 256 values; a shorter extent gets one
    // strip per pixel.
    const int steps = std::min(extent, 256);
    int from = start;
    for (int i = 0; i < steps; ++i) {
        // Each end is computed from the start rather than by adding a width, so rounding does not
        // build up. With an extent of 1000 and 256 steps the first strip ends at 4, and the last
        // ends exactly at 1000.
        const int to = start + MulDiv(i + 1, extent, steps);
        if (to > from) {
            // Strip 0 gets exactly c1 and strip steps - 1 gets exactly c2.
            const auto channel = [&](int a, int b) { return StepChannel(a, b, i, steps); };
            FillWithBrushOf(dc, Strip(rect, horizontal, from, to), PerChannel(c1, c2, channel));
        }
        from = to;
        if (to >= end) break;
    }
}

void SystemLinearGradient(TGradientFillProc gradientFill, HDC dc, const TRect& rect, TColor c1, TColor c2,
                          bool horizontal) {
    const auto vertex = [](LONG x, LONG y, TColor c) {
        // TRIVERTEX channels are 16 bits wide, so the 8-bit value goes into the high byte: 0x80
        // becomes 0x8000.
        return TRIVERTEX{x, y, static_cast<COLOR16>(R(c) << 8), static_cast<COLOR16>(G(c) << 8),
                         static_cast<COLOR16>(B(c) << 8), 0};
    };
    TRIVERTEX vertices[2] = {vertex(rect.left, rect.top, c1), vertex(rect.right, rect.bottom, c2)};
    // Indexes into vertices: 0 is the top left corner with c1 and 1 is the bottom right corner
    // with c2. The mode decides along which axis the colour changes.
    GRADIENT_RECT gradientRect{0, 1};
    gradientFill(dc, vertices, 2, &gradientRect, 1, horizontal ? GRADIENT_FILL_RECT_H : GRADIENT_FILL_RECT_V);
}

// One row of grip dots (or a column when vertical) in rect, cells stepping
// along its longer purpose: dark 2 x 2 at the cell's corner over a light
// 2 x 2 one pixel further in.
void GripDots(HDC dc, const TRect& rect, bool column, HBRUSH dark, HBRUSH light) {
    const int start = column ? rect.top : rect.left;
    const int end = column ? rect.bottom : rect.right;
    // Cells are 4 pixels apart, and r is what whole cells leave over. A remainder of 1, 2 or 3
    // moves the first cell in by one pixel. A length of 14 leaves 2, so the cells start at 1, 5
    // and 9.
    const int r = (end - start) % 4;
    int cell = start + (r <= 1 ? r : r / 2);
    // The test comes after the body, so one cell is drawn even when the rectangle is shorter than
    // 4 pixels, and it may then reach outside it.
    do {
        const int x = column ? rect.left : cell;
        const int y = column ? cell : rect.top;
        const TRect lightSquare{x + 1, y + 1, x + 3, y + 3};
        const TRect darkSquare{x, y, x + 2, y + 2};
        // Light goes first, because the two squares share one pixel, which must end up dark.
        FillRect(dc, &lightSquare, light);
        FillRect(dc, &darkSquare, dark);
        cell += 4;
    } while (cell + 4 <= end);
}

}  // namespace

// ---------------------------------------------------------------------------
// Scheme and colours
// ---------------------------------------------------------------------------

std::uint8_t Office11Scheme() { return scheme; }

bool Office11UsesSchemeColors() { return usesSchemeColors; }

// Expects s in 1..3 and entry within the table row, as neither is checked. Scheme 1, entry 0 is
// 0xDDECFE in the table and comes back as the TColor 0xFEECDD.
TColor Office11SchemeColor(int s, int entry) {
    const std::uint32_t rgb = SchemeTable[s - 1][entry];
    return MakeColor(static_cast<int>(rgb >> 16), static_cast<int>(rgb >> 8 & 0xFF), static_cast<int>(rgb & 0xFF));
}

std::uint8_t DetectOffice11Scheme() {
    if (!AreThemesUsable()) return 0;
    TThemeName name;
    // A theme name supplied through TSystemFactsScope takes the place of the uxtheme query.
    if (std::optional<TThemeName> fact = TSystemFactsScope::ThemeName()) {
        name = *fact;
    } else {
        std::wstring file(1024, L'\0'), color(1024, L'\0'), size(1024, L'\0');
        if (FAILED(dxUxTheme::GetCurrentThemeName(file.data(), 1024, color.data(), 1024, size.data(), 1024)))
            return 0;
        // Going through c_str() drops the zero padding of the 1024-character buffers; with it, the
        // comparisons below would fail.
        name.FileName = file.c_str();
        name.ColorName = color.c_str();
    }
    // Before Windows version 6 only the Luna theme file qualifies. From version 6 on the file name
    // no longer matters and the colour name alone decides, so another theme with the colour name
    // NormalColor also gives scheme 1.
    if (AnsiUpperCase(ExtractFileName(name.FileName)) != L"LUNA.MSSTYLES" && WindowsVersion().Major < 6) return 0;
    const std::wstring colorName = AnsiUpperCase(name.ColorName);
    if (colorName == L"NORMALCOLOR") return 1;
    if (colorName == L"HOMESTEAD") return 2;
    if (colorName == L"METALLIC") return 3;
    return 0;
}

TColor Office11Color(int number) {
    // A number out of range gives 0, which is black, and so does every number before the first
    // ComputeOffice11Colors.
    return number >= 1 && number <= Office11ColorCount ? colors[static_cast<std::size_t>(number)] : 0;
}

int Office11SplitPercent() { return splitPercent; }

void ComputeOffice11Colors() {
    // Detection must come first, since the flag, the choice of table and the split percentage all
    // follow from scheme.
    scheme = DetectOffice11Scheme();
    usesSchemeColors = AreThemesUsable() && scheme != 0;
    if (usesSchemeColors)
        FillSchemeColors(scheme);
    else
        FillSystemColors();
    splitPercent = SchemeSplitPercents[usesSchemeColors ? scheme : 0];
}

HBRUSH Office11Brush(int number) {
    if (number < 1 || number > Office11BrushCount) return nullptr;
    // A negative entry names the slot to share. Number 12 holds -5, so it returns the brush at
    // index 4, that of number 5. The handle stays owned by this unit, and callers must not delete
    // it.
    const int colorOrShared = BrushColors[number - 1];
    return brushes[static_cast<std::size_t>(colorOrShared < 0 ? -colorOrShared - 1 : number - 1)].Get();
}

TBitmap* Office11SubmenuExpandBitmap() { return submenuExpandBitmap.get(); }
TBitmap* Office11ExpandButtonMinusBitmap() { return expandButtonMinusBitmap.get(); }
TBitmap* Office11ExpandButtonPlusBitmap() { return expandButtonPlusBitmap.get(); }

const std::array<TColor, 2>& Office11ExpandBoxCornerColors() { return expandBoxCornerColors; }

// ---------------------------------------------------------------------------
// Resource lifetime
// ---------------------------------------------------------------------------

void Office11AddRef() {
    // Later users share what the first one built; the colours are not computed again until
    // Office11RefreshColors or the next first user.
    if (userCount == 0) {
        ComputeOffice11Colors();
        MakeOffice11Brushes();
    }
    ++userCount;
}

void Office11Release() {
    // Calls beyond the matching Office11AddRef are ignored, so the count never goes below zero.
    if (userCount <= 0) return;
    // Only the brushes and bitmaps go; the colour table keeps its values and can still be read.
    if (--userCount == 0) FreeOffice11Brushes();
}

void Office11RefreshColors() {
    // The table is brought up to date even without users, while the brushes and bitmaps are
    // rebuilt only when someone holds them.
    ComputeOffice11Colors();
    if (userCount > 0) {
        // Handles and bitmap pointers obtained earlier are dead after this, so callers have to
        // fetch them again.
        FreeOffice11Brushes();
        MakeOffice11Brushes();
    }
}

int Office11UserCount() { return userCount; }

void MakeOffice11Brushes() {
    // Needs a computed colour table. Slots with a negative entry get no brush of their own, as
    // Office11Brush redirects them.
    for (int i = 0; i < Office11BrushCount; ++i)
        if (BrushColors[i] > 0) brushes[static_cast<std::size_t>(i)].Reset(CreateSolidBrush(Office11Color(BrushColors[i])));
    const auto load = [](const wchar_t* name) {
        auto bitmap = std::make_unique<TBitmap>();
        try {
            bitmap->LoadFromResourceName(MainInstance(), name);
        } catch (const Exception&) {
            // A missing resource leaves the bitmap empty.
        }
        return bitmap;
    };
    submenuExpandBitmap = load(L"DXSUBMENUEXPAND");
    // Only this bitmap follows the colour table; the plus and minus bitmaps keep the pixels of
    // their resources.
    RecolorSubmenuExpandBitmap(submenuExpandBitmap.get());
    expandButtonMinusBitmap = load(L"DXEXPANDBUTTON_MINUS");
    expandButtonPlusBitmap = load(L"DXEXPANDBUTTON_PLUS");
    expandBoxCornerColors = {MakeColor(158, 174, 191), MakeColor(46, 70, 95)};
}

void FreeOffice11Brushes() {
    // Resetting what is already empty does no harm, so this may run again in FinishOffice11Unit
    // after the last release.
    submenuExpandBitmap.reset();
    expandButtonMinusBitmap.reset();
    expandButtonPlusBitmap.reset();
    for (TBrushHandle& brush : brushes) brush.Reset();
}

void RecolorSubmenuExpandBitmap(TBitmap* bitmap) {
    // A bitmap whose resource could not be loaded is empty and has no pixel to read as the
    // background.
    if (!bitmap || bitmap->GetEmpty()) return;
    // The loops below treat each pixel as one 32-bit value, so the format has to change before any
    // ScanLine access.
    bitmap->SetPixelFormat(pf32bit);
    // GDI batches its drawing calls; they must be finished before the pixel memory is touched
    // directly.
    GdiFlush();
    const int width = bitmap->GetWidth(), height = bitmap->GetHeight();
    const auto pixel = [bitmap](int x, int y) { return static_cast<std::uint32_t*>(bitmap->ScanLine(y)) + x; };
    // Pixels as 0x00RRGGBB; the alpha byte is left as it is.
    const std::uint32_t background = *pixel(0, 0) & 0xFFFFFF;
    // Background pixels, meaning those equal to the top left one, and pure black pixels keep their
    // colour.
    const auto recoloured = [background](std::uint32_t p) { return (p & 0xFFFFFF) != background && (p & 0xFFFFFF) != 0; };
    TColor c1 = ColorToRGB(Office11Color(3)), c2 = ColorToRGB(Office11Color(4));
    // Two equal end colours would flatten the glyph into one tone, so the second becomes black, or
    // white when the first is black.
    if (c1 == c2) c2 = c1 == clBlack ? clWhite : clBlack;
    // The first pass finds the range of red among the pixels to change, and the second stretches
    // that range over the two colours. If no pixel qualifies, the second pass changes nothing.
    int minRed = 255, maxRed = 1;
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x)
            if (const std::uint32_t p = *pixel(x, y); recoloured(p)) {
                const int red = static_cast<int>(p >> 16 & 0xFF);
                minRed = std::min(minRed, red);
                maxRed = std::max(maxRed, red);
            }
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x) {
            std::uint32_t* p = pixel(x, y);
            if (!recoloured(*p)) continue;
            const int red = static_cast<int>(*p >> 16 & 0xFF);
            // Pixels of one red value (no spread) take colour 4.
            const int percent = maxRed > minRed ? MulDiv(red - minRed, 100, maxRed - minRed) : 0;
            // The percentage is the share of colour 3, so the strongest red becomes colour 3 and
            // the weakest colour 4. With reds from 100 to 200, a red of 150 gives an even mix.
            const TColor mixed = MixColors(c1, c2, percent);
            *p = (*p & 0xFF000000u) | static_cast<std::uint32_t>(R(mixed)) << 16 |
                 static_cast<std::uint32_t>(G(mixed)) << 8 | static_cast<std::uint32_t>(B(mixed));
        }
}

// ---------------------------------------------------------------------------
// Colour arithmetic
// ---------------------------------------------------------------------------

TColor MixColors(TColor color1, TColor color2, int percent) {
    const TColor mixed = PerChannel(ColorToRGB(color1), ColorToRGB(color2), [percent](int c1, int c2) {
        // Percent is the share of color1. Both products are rounded separately and can add up to
        // one too many: 255 with 255 at 50 gives 128 + 128 = 256, hence the limit.
        return std::min(MulDiv(c2, 100 - percent, 100) + MulDiv(c1, percent, 100), 255);
    });
    // The result is matched to the screen, unlike those of ScaleColorChannels and
    // FadeColorToWhite.
    return NearestScreenColor(mixed);
}

TColor ScaleColorChannels(TColor color, int percent) {
    const TColor rgb = ColorToRGB(color);
    // 100 keeps the colour, less darkens it and more brightens it up to the limit in MakeColor: at
    // 120 a channel of 150 becomes 180, and 225 gives 270, which is held at 255. The second
    // channel argument is there only to fit PerChannel.
    const auto scale = [percent](int c, int) { return static_cast<int>(std::nearbyint(c * percent / 100.0)); };
    return PerChannel(rgb, rgb, scale);
}

TColor FadeColorToWhite(TColor color, int percent) {
    const TColor rgb = ColorToRGB(color);
    // Percent is how much of the colour remains: 100 leaves it unchanged and 0 gives white. A
    // channel of 55 at 40 becomes 255 - 0.4 * 200 = 175.
    const auto fade = [percent](int c, int) { return static_cast<int>(std::nearbyint(255 - percent / 100.0 * (255 - c))); };
    return PerChannel(rgb, rgb, fade);
}

TColor NavPaneCaptionColor(bool light) {
    const TColor face = ColorToRGB(clBtnFace);
    // Light squeezes 0..255 into 128..255, and the other case into 4..255. A face channel of 240
    // becomes 119 + 128 = 247 when light and 244 - 3 = 241 otherwise.
    const auto caption = [light](int v, int) { return light ? v * 127 / 255 + 128 : v + 4 - v * 4 / 255; };
    return NearestScreenColor(PerChannel(face, face, caption));
}

bool IsBlackButtonFace() { return SystemColor(COLOR_BTNFACE) == 0; }

bool IsWhiteButtonFace() { return SystemColor(COLOR_BTNFACE) == 0xFFFFFF; }

bool IsBlackFaceNotWhiteText() { return IsBlackButtonFace() && SystemColor(COLOR_BTNTEXT) != 0xFFFFFF; }

// ---------------------------------------------------------------------------
// Fills
// ---------------------------------------------------------------------------

void FillRectSolid(HDC dc, const TRect& rect, TColor color) {
    // clNone means no fill and has to be caught before ColorToRGB, since it is not a colour to
    // resolve.
    if (color == clNone) return;
    FillWithBrushOf(dc, rect, ColorToRGB(color));
}

void FrameRectSolid(HDC dc, const TRect& rect, TColor color) {
    if (color == clNone) return;
    TBrushHandle brush(CreateSolidBrush(ColorToRGB(color)));
    FrameRect(dc, &rect, brush.Get());
}

// Tells which colour a gradient over rect has at pos without painting it, by the strip count and
// channel formula of SoftwareLinearGradient.
TColor GradientColorAt(const TRect& rect, int pos, TColor color1, TColor color2, bool horizontal) {
    const int start = horizontal ? rect.left : rect.top;
    const int extent = horizontal ? rect.right - rect.left : rect.bottom - rect.top;
    const TColor c1 = ColorToRGB(color1);
    if (extent <= 1) return c1;
    const int steps = std::min(extent, 256);
    // Finds the strip that holds pos, counting from 0. With an extent of 1000, position 500 gives
    // 128 - 1 = 127 and the last position 255, which is exactly color2. Positions before the start
    // count as strip 0.
    const int k = std::max(MulDiv(pos - start + 1, steps, extent) - 1, 0);
    return PerChannel(c1, ColorToRGB(color2), [k, steps](int a, int b) { return StepChannel(a, b, k, steps); });
}

void FillLinearGradient(HDC dc, const TRect& rect, TColor color1, TColor color2, bool horizontal) {
    const TColor c1 = ColorToRGB(color1), c2 = ColorToRGB(color2);
    // Compared after resolving, so two different system colours with the same value also take the
    // single solid fill.
    if (c1 == c2) {
        FillRectSolid(dc, rect, c1);
    } else if (const TGradientFillProc gradientFill = GradientFillEntry()) {
        SystemLinearGradient(gradientFill, dc, rect, c1, c2, horizontal);
    } else {
        SoftwareLinearGradient(dc, rect, c1, c2, horizontal);
    }
}

// Paints one strip per pixel: from color1 to a middle colour over the first half, then on to
// color2. The middle lies at splitPercent / 200 of the way, so the two halves change at different
// rates.
void FillSplitGradientRect(HDC dc, const TRect& rect, TColor color1, TColor color2, bool horizontal) {
    const TColor c1 = ColorToRGB(color1), c2 = ColorToRGB(color2);
    if (c1 == c2) {
        FillRectSolid(dc, rect, c1);
        return;
    }
    const int start = horizontal ? rect.left : rect.top;
    const int end = horizontal ? rect.right : rect.bottom;
    const int n = end - start;
    if (n <= 0) return;
    const int half = n / 2, percent = splitPercent;
    // Per channel in full integers: the middle colour, the first half's
    // target and the second half's re-based start may leave 0..255; only a
    // strip's own colour is kept in range. With one strip (half 0) the two
    // targets are not used.
    const auto mid = [percent](int a, int b) { return a - MulDiv(a - b, percent, 200); };
    // The first half's step is divided by n - 1, not by half, so its target lies beyond the
    // middle. For n = 100 and the values above the target is 124, and strip 49 gets 200 - 38 =
    // 162, meeting the middle.
    const auto firstTarget = [&](int a, int b) { return half > 0 ? a - MulDiv(a - mid(a, b), n, half) : a; };
    // The mirror image for the second half: a start of 224 puts strip 51 at 160 and the last strip
    // exactly at 100.
    const auto secondStart = [&](int a, int b) { return half > 0 ? b + MulDiv(mid(a, b) - b, n, half) : b; };
    for (int i = 0; i < n; ++i) {
        const auto channel = [&](int a, int b) {
            if (i < half) return a + MulDiv(i, firstTarget(a, b) - a, n - 1);
            // With a single strip half is 0 and this line answers at once, so the divisions by n -
            // 1 are not reached with zero.
            if (i == half) return mid(a, b);
            const int s = secondStart(a, b);
            return s + MulDiv(i, b - s, n - 1);
        };
        FillWithBrushOf(dc, Strip(rect, horizontal, start + i, start + i + 1), PerChannel(c1, c2, channel));
    }
}

// ---------------------------------------------------------------------------
// Glyphs
// ---------------------------------------------------------------------------

void Office11DrawArrowSized(HDC dc, const TRect& rect, bool down, int size, bool selected, bool enabled) {
    // Disabled wins over selected. White is used only for a selected arrow on a system with a
    // white button face.
    const TColor color = !enabled                           ? Office11Color(53)
                         : selected && IsWhiteButtonFace() ? clWhite
                                                           : Office11Color(52);
    POINT points[3];
    if (down) {
        // The triangle is 2 * size - 1 wide and size high, centred in rect. Size 3 in a 16 x 16
        // rectangle at the origin gives the points (5, 6), (9, 6) and (7, 8).
        const int x0 = (rect.left + rect.right - (2 * size - 1)) / 2, y0 = (rect.top + rect.bottom - size) / 2;
        points[0] = {x0, y0};
        points[1] = {x0 + 2 * size - 2, y0};
        points[2] = {x0 + size - 1, y0 + size - 1};
    } else {
        // The same triangle turned to point right: size wide and 2 * size - 1 high.
        const int x0 = (rect.left + rect.right - size) / 2, y0 = (rect.top + rect.bottom - (2 * size - 1)) / 2;
        points[0] = {x0, y0};
        points[1] = {x0, y0 + 2 * size - 2};
        points[2] = {x0 + size - 1, y0 + size - 1};
    }
    const TColor rgb = ColorToRGB(color);
    TPenHandle pen(CreatePen(PS_SOLID, 1, rgb));
    TBrushHandle brush(CreateSolidBrush(rgb));
    // The selections are declared after the pen and brush, so they are destroyed first; GDI
    // objects must not be deleted while selected into a device context.
    const TSelectObject selectPen(dc, pen.Get());
    const TSelectObject selectBrush(dc, brush.Get());
    Polygon(dc, points, 3);
}

void Office11DrawArrow(HDC dc, const TRect& rect, bool down, bool enabled, bool selected, bool) {
    // Leaves a margin of 4 pixels on both sides across a down arrow, and 3 pixels above and below
    // a right arrow.
    const int n = down ? rect.right - rect.left - 8 : rect.bottom - rect.top - 6;
    // An odd n is filled exactly: 13 gives size 7 and a width of 13. An even n falls 3 short: 12
    // gives size 5 and a width of 9. Small rectangles still get size 3.
    int size = (n - 1) / 2 + (n % 2 != 0 ? 1 : 0);
    size = std::max(size, 3);
    // The two flags change places here, as Office11DrawArrowSized takes selected before enabled.
    Office11DrawArrowSized(dc, rect, down, size, selected, enabled);
}

void Office11DrawSelectionFrame(HDC dc, const TRect& rect) {
    // A black button face gets a frame in the highlight text colour. Otherwise brush 6, made from
    // colour 42, is used, which needs an Office11AddRef still in force.
    if (IsBlackButtonFace() || IsBlackFaceNotWhiteText())
        FrameRectSolid(dc, rect, clHighlightText);
    else
        FrameRect(dc, &rect, Office11Brush(6));
}

void Office11DrawGripDots(HDC dc, const TRect& rect, bool horizontal, HBRUSH darkBrush, HBRUSH lightBrush) {
    // The flag arrives as column in GripDots, so true stacks the dots from top to bottom. Null
    // brushes are replaced by the shared ones of colours 19 and 20.
    GripDots(dc, rect, horizontal, darkBrush ? darkBrush : Office11Brush(1), lightBrush ? lightBrush : Office11Brush(2));
}

void Office11PaintSizeGrip(HDC dc, const TRect& rect, TColor color1, TColor color2) {
    TBrushHandle dark, light;
    // clDefault leaves the handle empty, which makes Office11DrawGripDots pick its shared brush.
    if (color1 != clDefault) dark.Reset(CreateSolidBrush(ColorToRGB(color1)));
    if (color2 != clDefault) light.Reset(CreateSolidBrush(ColorToRGB(color2)));
    // Starts as the bottom row, 12 wide and 3 high. Each round moves the left edge in and the row
    // up by 4, so rows of 3, 2 and 1 dots form a triangle in the bottom right corner.
    TRect row{rect.right - 12, rect.bottom - 3, rect.right, rect.bottom};
    for (int i = 0; i < 3; ++i) {
        Office11DrawGripDots(dc, row, false, dark.Get(), light.Get());
        row.left += 4;
        row.top -= 4;
        row.bottom -= 4;
    }
}

// ---------------------------------------------------------------------------
// Unit start and end
// ---------------------------------------------------------------------------

void StartOffice11Unit() { msimg32 = std::make_unique<TRuntimeLibrary>(L"msimg32.dll"); }

void FinishOffice11Unit() {
    // Frees the resources whatever the user count says, so no drawing with the shared brushes may
    // follow.
    FreeOffice11Brushes();
    msimg32.reset();
}
