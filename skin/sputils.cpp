// The image behind a control, glyph and caption layout, the small drawing
// routines, the layered-window test, the description value codecs and
// TFBitmap.
#include "skin/sputils.h"

#include "platform/controls/forms.h"
#include "platform/controls/systemfacts.h"
#include "platform/graphics/imglist.h"
#include "platform/rtl/inifiles.h"
#include "platform/rtl/stringlist.h"
#include "platform/rtl/sysutils.h"

#include <algorithm>
#include <functional>

namespace {

// PaintWindow is the parent's own painting without its windowless children;
// it is protected, so it is reached through a member pointer named from a
// class that makes it public (the call stays virtual).
struct PaintWindowAccess : TWinControl {
    using TWinControl::PaintWindow;
};

// Sets csPaintCopy on a control for a scope; clears it again however the
// scope ends.
class PaintCopyMark {
public:
    // The control must outlive the mark. The flag is cleared at the end, not put back to its
    // former state, so two marks on one control do not nest.
    explicit PaintCopyMark(TControl* control) : control_(control) {
        control_->SetControlState(control_->ControlState() | csPaintCopy);
    }
    ~PaintCopyMark() { control_->SetControlState(control_->ControlState() & ~static_cast<TControlState>(csPaintCopy)); }
    PaintCopyMark(const PaintCopyMark&) = delete;
    PaintCopyMark& operator=(const PaintCopyMark&) = delete;

private:
    TControl* control_;
};

// SaveDC for a scope.
class SavedDC {
public:
    explicit SavedDC(HDC dc) : dc_(dc), saved_(SaveDC(dc)) {}
    // Restoring by the saved level undoes the viewport origin and the clipping set in the scope,
    // and drops any later saves left open on the DC.
    ~SavedDC() { RestoreDC(dc_, saved_); }
    SavedDC(const SavedDC&) = delete;
    SavedDC& operator=(const SavedDC&) = delete;

private:
    HDC dc_;
    int saved_;
};

bool Intersects(const TRect& a, const TRect& b) {
    // The comparisons are strict, so rectangles that merely share an edge, such as right = 10 and
    // left = 10, do not intersect.
    return std::max(a.left, b.left) < std::min(a.right, b.right) &&
           std::max(a.top, b.top) < std::min(a.bottom, b.bottom);
}

// A font height may be negative, and then the remainder of an odd one is -1; hence the test
// against 0 and not 1.
bool FontHeightOdd(TCanvas* canvas) { return canvas->Font()->Height() % 2 != 0; }

// The common part of DrawImageAndText and DrawGlyphAndText.
void DrawLaidOut(TCanvas* canvas, const TRect& rect, int margin, int spacing, TspButtonLayout layout,
                 const std::wstring& caption, int glyphWidth, int glyphHeight, bool down, bool drawMarker,
                 TColor markerColor, const std::function<void(int x, int y)>& drawGlyph) {
    int textWidth = 0, textHeight = 0;
    if (!caption.empty()) {
        // The caption wraps within the space the glyph leaves beside or above it; margin and
        // spacing are not taken off. DT_CALCRECT then replaces the rectangle by the size the text
        // needs, and nothing is drawn yet.
        TRect measure{0, 0, RectWidth(rect), RectHeight(rect)};
        if (layout == blGlyphLeft || layout == blGlyphRight)
            measure.right -= glyphWidth;
        else
            measure.bottom -= glyphHeight;
        std::wstring text = caption;
        canvas->TextRect(measure, text, DT_CALCRECT | DT_EXPANDTABS | DT_WORDBREAK);
        textWidth = RectWidth(measure);
        textHeight = RectHeight(measure);
    }
    // With a clear brush the text does not paint a background over what is already there. The
    // brush is not put back afterwards, so callers get the canvas with a changed one.
    canvas->Brush()->SetStyle(bsClear);
    TPoint glyphPos{}, textPos{};
    CalcGlyphTextLayout(layout, rect, glyphWidth, glyphHeight, textWidth, textHeight, margin, spacing, glyphPos,
                        textPos);
    // A pressed button moves glyph and caption together by one pixel, after the layout, so their
    // distance stays the same.
    if (down) {
        ++glyphPos.x, ++glyphPos.y;
        ++textPos.x, ++textPos.y;
    }
    TRect textRect{textPos.x, textPos.y, textPos.x + textWidth, textPos.y + textHeight};
    if (!caption.empty()) {
        // The rectangle is adjusted only after the layout, so the extra pixel at the top and the
        // two at the right do not affect the centring.
        if (FontHeightOdd(canvas)) --textRect.top;
        textRect.right += 2;
        std::wstring text = caption;
        TRect r = textRect;
        canvas->TextRect(r, text, DT_EXPANDTABS | DT_WORDBREAK | DT_VCENTER | DT_CENTER);
    }
    const bool hasGlyph = glyphWidth > 0 && glyphHeight > 0;
    // The callback runs only for a glyph with a size. DrawImageAndText depends on that, since its
    // callback uses the image list, which may be null.
    if (hasGlyph) drawGlyph(glyphPos.x, glyphPos.y);
    if (drawMarker) {
        canvas->Brush()->SetStyle(bsSolid);
        canvas->Brush()->SetColor(markerColor);
        // The marker is a bar of 3 pixels along the bottom of the glyph or, without one, of the
        // caption. It comes after both and so covers their lowest rows.
        if (hasGlyph)
            canvas->FillRect(TRect{glyphPos.x, glyphPos.y + glyphHeight - 3, glyphPos.x + glyphWidth,
                                   glyphPos.y + glyphHeight});
        else if (!caption.empty())
            canvas->FillRect(TRect{textRect.left, textRect.bottom - 3, textRect.right, textRect.bottom});
        else {
            // The glyph and caption positions already contain the pressed offset; a bar placed
            // from the rectangle has to add its own.
            const int shift = down ? 1 : 0;
            canvas->FillRect(
                TRect{rect.left + 4, rect.top + 4 + shift, rect.right - 2, rect.bottom - 4 + shift});
        }
    }
}

}  // namespace

// ---------------------------------------------------------------------------
// Drawing
// ---------------------------------------------------------------------------

void PaintParentImage(TControl* control, TCanvas* canvas) {
    if (!control || !canvas) return;
    TWinControl* parent = control->Parent();
    if (!parent) return;
    // The parent stays marked until the function returns, so the flag is also set on it while the
    // children paint.
    PaintCopyMark parentMark(parent);
    HDC dc = canvas->Handle();
    {
        SavedDC saved(dc);
        // The origin is moved so that the parent's point under the control falls on the canvas
        // origin: with Left = 40 and Top = 10, parent point (40, 10) lands on (0, 0). The clipping
        // comes second because its rectangle is in the parent's coordinates. The inner scope ends
        // before the loop, so the children do not inherit this clipping.
        SetViewportOrgEx(dc, -control->Left(), -control->Top(), nullptr);
        IntersectClipRect(dc, 0, 0, parent->ClientWidth(), parent->ClientHeight());
        // The class library has no frame-window client for multiple-document
        // forms, so a form of that style erases itself like any other.
        parent->Perform(WM_ERASEBKGND, reinterpret_cast<WPARAM>(dc), 0);
        // A form gets the erase message alone; any other parent also runs its own painting.
        if (!dynamic_cast<TCustomForm*>(parent)) {
            void (TWinControl::*paintWindow)(HDC) = &PaintWindowAccess::PaintWindow;
            (parent->*paintWindow)(dc);
        }
    }
    const TRect bounds = control->BoundsRect();
    for (int i = 0; i < parent->ControlCount(); ++i) {
        TControl* child = parent->Controls(i);
        // The walk stops at the control itself, so siblings later in the list, which lie above it,
        // are left out of the background.
        if (child == control) break;
        // Windowed siblings paint themselves in their own windows; hidden ones and those that do
        // not overlap the control add nothing to its image.
        if (dynamic_cast<TWinControl*>(child) || !child->Visible() || !Intersects(child->BoundsRect(), bounds)) continue;
        PaintCopyMark childMark(child);
        SavedDC saved(dc);
        // The origin is the child's place relative to the control: a child at Left = 50 behind a
        // control at Left = 40 paints from x = 10.
        SetViewportOrgEx(dc, child->Left() - control->Left(), child->Top() - control->Top(), nullptr);
        IntersectClipRect(dc, 0, 0, child->Width(), child->Height());
        // The DC travels in the message's WPARAM, so the child paints on this canvas.
        child->Perform(WM_PAINT, reinterpret_cast<WPARAM>(dc), 0);
    }
}

void CalcGlyphTextLayout(TspButtonLayout layout, const TRect& rect, int glyphWidth, int glyphHeight, int textWidth,
                         int textHeight, int margin, int spacing, TPoint& glyphPos, TPoint& textPos) {
    // Without a glyph there is nothing to keep a distance from; a spacing left in would push the
    // caption off centre.
    if (glyphWidth == 0) spacing = 0;
    const int cx = rect.left + RectWidth(rect) / 2;
    const int cy = rect.top + RectHeight(rect) / 2;
    const int gx0 = cx - glyphWidth / 2, gy0 = cy - glyphHeight / 2;
    const int tx0 = cx - textWidth / 2, ty0 = cy - textHeight / 2;
    // A margin of -1 centres glyph and caption as one group; any other value sets the glyph that
    // far from its edge, with the caption following it. With left = 0, margin 5, a 16-pixel glyph
    // and spacing 4, the glyph starts at 5 and the text at 25.
    if (margin != -1) {
        switch (layout) {
        case blGlyphLeft:
            glyphPos = {rect.left + margin, gy0};
            textPos = {rect.left + margin + glyphWidth + spacing, ty0};
            break;
        case blGlyphRight:
            // The glyph's position has to be set first, because the caption's is derived from it;
            // the same holds for the top and bottom layouts.
            glyphPos = {rect.right - glyphWidth - margin, gy0};
            textPos = {glyphPos.x - spacing - textWidth, ty0};
            break;
        case blGlyphTop:
            glyphPos = {gx0, rect.top + margin};
            textPos = {tx0, glyphPos.y + glyphHeight + spacing};
            break;
        case blGlyphBottom:
            glyphPos = {gx0, rect.bottom - glyphHeight - margin};
            textPos = {tx0, glyphPos.y - spacing - textHeight};
            break;
        }
        return;
    }
    // Half the group's length is laid off on both sides of the centre. For cx = 50, glyph 16, text
    // 40 and spacing 4, m = 30: the glyph covers 20 to 36 and the text starts at 40. With an odd
    // sum the lost pixel comes out of the gap: text 41 starts at 39. A group longer than the
    // rectangle sticks out at both ends.
    const int m = (glyphWidth + textWidth + spacing) / 2;
    const int v = (textHeight + glyphHeight + spacing) / 2;
    switch (layout) {
    case blGlyphLeft:
        glyphPos = {cx - m, gy0};
        textPos = {cx + m - textWidth, ty0};
        break;
    case blGlyphRight:
        textPos = {cx - m, ty0};
        glyphPos = {cx + m - glyphWidth, gy0};
        break;
    case blGlyphTop:
        glyphPos = {gx0, cy - v};
        textPos = {tx0, cy + v - textHeight};
        break;
    case blGlyphBottom:
        textPos = {tx0, cy - v};
        glyphPos = {gx0, cy + v - glyphHeight};
        break;
    }
}

void DrawImageAndText(TCanvas* canvas, const TRect& rect, int margin, int spacing, TspButtonLayout layout,
                      const std::wstring& caption, int imageIndex, TCustomImageList* images, bool down,
                      bool enabled, bool drawMarker, TColor markerColor) {
    // A missing list or an index out of range gives a glyph size of 0, so the caption is laid out
    // alone.
    const bool hasImage = images && imageIndex >= 0 && imageIndex < images->Count();
    const int w = hasImage ? images->Width() : 0, h = hasImage ? images->Height() : 0;
    DrawLaidOut(canvas, rect, margin, spacing, layout, caption, w, h, down, drawMarker, markerColor,
                [&](int x, int y) { images->Draw(canvas, x, y, imageIndex, enabled); });
}

void DrawGlyphAndText(TCanvas* canvas, const TRect& rect, int margin, int spacing, TspButtonLayout layout,
                      const std::wstring& caption, TBitmap* glyph, int glyphCount, int glyphNumber, bool down,
                      bool drawMarker, TColor markerColor) {
    // The strip holds glyphCount pictures side by side, so a width of 64 with 4 glyphs gives 16
    // each. The count is tested before it serves as a divisor.
    const bool hasGlyph = glyph && !glyph->Empty() && glyphCount > 0;
    const int w = hasGlyph ? glyph->Width() / glyphCount : 0, h = hasGlyph ? glyph->Height() : 0;
    DrawLaidOut(canvas, rect, margin, spacing, layout, caption, w, h, down, drawMarker, markerColor,
                [&](int x, int y) { DrawGlyph(canvas, x, y, glyphNumber, glyphCount, glyph); });
}

void DrawGlyph(TCanvas* canvas, int x, int y, int glyphNumber, int glyphCount, TBitmap* strip) {
    if (!strip || strip->Empty() || glyphCount < 1) return;
    const int w = strip->Width() / glyphCount, h = strip->Height();
    if (w < 1) return;
    TBitmap piece(w, h);
    // Glyph numbers start at 1: with 16-pixel glyphs, number 3 starts at column 32. The number is
    // not checked against glyphCount.
    const int left = (glyphNumber - 1) * w;
    piece.Canvas()->CopyRect(TRect{0, 0, w, h}, strip->Canvas(), TRect{left, 0, left + w, h});
    // The transparent colour is taken from the strip, so all glyphs share it whatever pixels their
    // own piece holds.
    piece.SetTransparentColor(strip->TransparentColor());
    piece.SetTransparent(true);
    canvas->Draw(x, y, &piece);
}

void DrawSingleLineText(TCanvas* canvas, const std::wstring& text, const TRect& rect) {
    if (text.empty()) return;
    TRect r = rect;
    // The same one-pixel lift for odd font heights as in DrawLaidOut, applied to a copy of the
    // caller's rectangle.
    if (FontHeightOdd(canvas)) --r.top;
    std::wstring line = text;
    canvas->TextRect(r, line, DT_SINGLELINE | DT_VCENTER);
}

void DrawDottedFrame(TCanvas* canvas, const TRect& rect) {
    // w and h are the offsets of the last column and row, not sizes, so 0 still means a line one
    // pixel wide. The guards further down keep such a line from being walked twice.
    const int w = rect.right - 1 - rect.left, h = rect.bottom - 1 - rect.top;
    if (w < 0 || h < 0) return;
    const TColor color = canvas->Font()->Color();
    // The perimeter walked once, each corner visited once.
    std::vector<TPoint> walk;
    for (int x = 0; x <= w; ++x) walk.push_back({x, 0});
    for (int y = 1; y <= h; ++y) walk.push_back({w, y});
    if (h > 0)
        for (int x = w - 1; x >= 0; --x) walk.push_back({x, h});
    if (w > 0)
        for (int y = h - 1; y >= 1; --y) walk.push_back({0, y});
    // With w and h both even, each corner falls on an even place in the walk, so starting at 1
    // leaves the corners blank. For w = 4 and h = 2 the corners are places 0, 4, 6 and 10 of 12,
    // and the six odd places are set. Otherwise the dots begin at the top left corner.
    const int firstSet = (w % 2 == 0 && h % 2 == 0) ? 1 : 0;
    for (std::size_t i = 0; i < walk.size(); ++i)
        if (static_cast<int>(i % 2) == firstSet)
            canvas->SetPixels(rect.left + walk[i].x, rect.top + walk[i].y, color);
}

void DrawCheckMark(TCanvas* canvas, int x, int y, TColor color) {
    canvas->Pen()->SetColor(color);
    // The same stroke is drawn three times, each time one pixel higher, which makes it three
    // pixels thick. The first goes from (x, y + 5) down to (x + 2, y + 7) and up towards (x + 7, y
    // + 2).
    for (int i = 0; i < 3; ++i) {
        const TPoint points[3] = {{x, y + 5 - i}, {x + 2, y + 7 - i}, {x + 7, y + 2 - i}};
        canvas->Polyline(points, 3);
    }
}

void DrawRadioDot(TCanvas* canvas, int x, int y, TColor color) {
    canvas->Pen()->SetColor(color);
    canvas->Brush()->SetStyle(bsSolid);
    canvas->Brush()->SetColor(color);
    // Right and bottom are exclusive, so this fills a block of 6 x 6 pixels. Pen and brush share
    // the colour, or the outline would show.
    canvas->Rectangle(x, y, x + 6, y + 6);
}

bool CanUseLayeredWindows() {
    const TWindowsVersion version = WindowsVersion();
    // Accepts versions 5.0 to 5.2 and everything from major version 6 up; 4.x and a 5.x beyond 5.2
    // are refused.
    return version.Major > 5 || (version.Major == 5 && version.Minor >= 0 && version.Minor <= 2);
}

// ---------------------------------------------------------------------------
// Description values
// ---------------------------------------------------------------------------

TRect StrToRectValue(const std::wstring& text) {
    int f[4];
    // The fields come in the order left, top, right, bottom, the same as WriteIniRect writes. The
    // array is not initialised here, so the parser has to set all four, even for a short text.
    ParseSkinIntFields(text, f, 4);
    return TRect{f[0], f[1], f[2], f[3]};
}

TPoint StrToPointValue(const std::wstring& text) {
    int f[2];
    ParseSkinIntFields(text, f, 2);
    return TPoint{f[0], f[1]};
}

TRect ReadIniRect(TCustomIniFile* ini, const std::wstring& section, const std::wstring& ident) {
    return StrToRectValue(ini->ReadString(section, ident, L"0,0,0,0"));
}

TPoint ReadIniPoint(TCustomIniFile* ini, const std::wstring& section, const std::wstring& ident) {
    return StrToPointValue(ini->ReadString(section, ident, L"0,0"));
}

bool ReadIniBoolean(TCustomIniFile* ini, const std::wstring& section, const std::wstring& ident) {
    // Only the number 1 counts as true; 0, -1 and 2 all read as false, and so does a missing
    // entry.
    return ini->ReadInteger(section, ident, 0) == 1;
}

TFontStyles ReadIniFontStyles(TCustomIniFile* ini, const std::wstring& section, const std::wstring& ident) {
    return SkinFontStylesFromText(ini->ReadString(section, ident, L""));
}

int ReadIniAlignment(TCustomIniFile* ini, const std::wstring& section, const std::wstring& ident) {
    return SkinAlignmentFromText(ini->ReadString(section, ident, L"tacenter"));
}

namespace {

// A stored count is taken at most as the section's key count: no section
// holds more entries than keys, and a huge count in a damaged description
// would otherwise add millions of empty lines.
int BoundedCount(TCustomIniFile* ini, const std::wstring& section, const std::wstring& countKey) {
    const int count = ini->ReadInteger(section, countKey, 0);
    if (count <= 0) return 0;
    TStringList keys;
    ini->ReadSection(section, &keys);
    // The limit counts every key of the section, not just those of the list. A stored count of
    // 5000000 in a section of 12 keys becomes 12; numbers without a key then read as empty lines.
    return std::min(count, keys.Count());
}

}  // namespace

// Lines are appended, so the caller clears the list first if it wants these alone. For the ident
// "hint" the keys are hintlinecount, hintline0, hintline1 and so on.
void ReadIniLines(TCustomIniFile* ini, const std::wstring& section, const std::wstring& ident, TStrings* lines) {
    const int count = BoundedCount(ini, section, ident + L"linecount");
    for (int i = 0; i < count; ++i) lines->Add(ini->ReadString(section, ident + L"line" + IntToStr(i), L""));
}

// Here the entries are keyed by the bare numbers 0, 1, 2; ident names just the count. Two such
// lists in one section would therefore share their entries.
void ReadIniCountedList(TCustomIniFile* ini, const std::wstring& section, const std::wstring& ident,
                        TStrings* list) {
    const int count = BoundedCount(ini, section, ident + L"count");
    for (int i = 0; i < count; ++i) list->Add(ini->ReadString(section, IntToStr(i), L""));
}

void WriteIniRect(TCustomIniFile* ini, const std::wstring& section, const std::wstring& ident, const TRect& value) {
    ini->WriteString(section, ident,
                     IntToStr(value.left) + L"," + IntToStr(value.top) + L"," + IntToStr(value.right) + L"," +
                         IntToStr(value.bottom));
}

void WriteIniPoint(TCustomIniFile* ini, const std::wstring& section, const std::wstring& ident,
                   const TPoint& value) {
    ini->WriteString(section, ident, IntToStr(value.x) + L"," + IntToStr(value.y));
}

void WriteIniBoolean(TCustomIniFile* ini, const std::wstring& section, const std::wstring& ident, bool value) {
    ini->WriteInteger(section, ident, value ? 1 : 0);
}

void WriteIniFontStyles(TCustomIniFile* ini, const std::wstring& section, const std::wstring& ident,
                        TFontStyles value) {
    ini->WriteString(section, ident, SkinFontStylesToText(value));
}

void WriteIniAlignment(TCustomIniFile* ini, const std::wstring& section, const std::wstring& ident, int value) {
    ini->WriteString(section, ident, SkinAlignmentToText(value));
}

// The counterpart of ReadIniLines, with the same key names. Keys left from a longer list are not
// removed; the new count keeps the reader from reaching them.
void WriteIniLines(TCustomIniFile* ini, const std::wstring& section, const std::wstring& ident, TStrings* lines) {
    ini->WriteInteger(section, ident + L"linecount", lines->Count());
    for (int i = 0; i < lines->Count(); ++i)
        ini->WriteString(section, ident + L"line" + IntToStr(i), lines->Strings(i));
}

// ---------------------------------------------------------------------------
// TFBitmap
// ---------------------------------------------------------------------------

TFBitmap::TFBitmap(HBITMAP bitmap) {
    BITMAP info{};
    if (!bitmap || GetObjectW(bitmap, sizeof(info), &info) != sizeof(info) || info.bmWidth <= 0 ||
        info.bmHeight == 0)
        return;
    const int width = info.bmWidth, height = info.bmHeight < 0 ? -info.bmHeight : info.bmHeight;
    // width % 4 is the padding that brings a 24-bit row to a multiple of 4 bytes: a width of 3
    // takes 9 + 3 = 12. The row size is kept in 64 bits until the total is known to fit an int.
    const int gap = width % 4;
    const long long rowInc = 3LL * width + gap;
    if (rowInc * height > 0x7FFFFFFF) return;
    BmpHeader.biSize = sizeof(BITMAPINFOHEADER);
    BmpHeader.biWidth = width;
    // The negative height stores the top row first, so Pixels[0] is the top of the picture.
    BmpHeader.biHeight = -height;
    BmpHeader.biPlanes = 1;
    BmpHeader.biBitCount = 24;
    BmpHeader.biCompression = BI_RGB;
    BmpInfo.bmiHeader = BmpHeader;
    void* bits = nullptr;
    TWindowDC screen(nullptr);
    Handle.Reset(CreateDIBSection(screen.Get(), &BmpInfo, DIB_RGB_COLORS, &bits, nullptr, 0));
    if (!Handle || !bits) {
        Handle.Reset();
        return;
    }
    // GetDIBits may write into the header it is given, so it gets a copy and BmpInfo keeps
    // describing the section.
    BITMAPINFO query = BmpInfo;
    if (GetDIBits(screen.Get(), bitmap, 0, static_cast<UINT>(height), bits, &query, DIB_RGB_COLORS) == 0) {
        Handle.Reset();
        return;
    }
    // Size and pixel fields are filled only once the pixels have been read. After an earlier
    // return they keep their initial values, although BmpHeader and BmpInfo may already be set.
    Width = width;
    Height = height;
    Gap = gap;
    RowInc = static_cast<int>(rowInc);
    Size = Height * RowInc;
    Bits = static_cast<std::uint8_t*>(bits);
    Pixels.resize(Height);
    // The row pointers point into the section's memory and are valid only as long as Handle holds
    // it.
    for (int i = 0; i < Height; ++i) Pixels[i] = Bits + static_cast<std::size_t>(i) * RowInc;
    hDC.Reset(CreateCompatibleDC(screen.Get()));
    // If no DC can be created the picture still has its pixels, so users of hDC have to test it
    // separately from Bits.
    if (hDC) SelectObject(hDC.Get(), Handle.Get());
}

TFBitmap::~TFBitmap() {
    // The DC goes first, so that the section is no longer selected when it
    // is deleted.
    hDC.Reset();
    Handle.Reset();
}
