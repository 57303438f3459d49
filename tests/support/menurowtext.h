// Where a menu row's caption and shortcut stand in a picture of the row:
// each text is drawn alone in the row's font to learn its advance (the width
// a painter measures it by) and where its ink lies from its origin; the ink
// found in the picture then tells where each text was drawn, even when the
// two run into each other.
#pragma once

#include "tests/support/dibprobe.h"

#include <windows.h>

#include <functional>
#include <string>

namespace testsupport {

// A text as a font draws it: its advance and its first and last inked
// columns from its origin (-1 when it leaves no ink).
struct TTextInk {
    int advance = 0, first = -1, last = -1;
};

inline TTextInk InkOfText(HFONT font, const std::wstring& text) {
    TDib dib(1000, 60);
    const HDC dc = dib.DC();
    const HGDIOBJ old = SelectObject(dc, font);
    RECT calc{0, 0, 0, 0};
    DrawTextW(dc, text.c_str(), static_cast<int>(text.size()), &calc, DT_CALCRECT | DT_SINGLELINE);
    const int origin = 20;
    RECT r{origin, 10, dib.Width() - 20, 50};
    SetBkMode(dc, TRANSPARENT);
    SetTextColor(dc, RGB(0, 0, 0));
    DrawTextW(dc, text.c_str(), static_cast<int>(text.size()), &r, DT_SINGLELINE);
    SelectObject(dc, old);
    TTextInk ink;
    ink.advance = calc.right - calc.left;
    for (int x = 0; x < dib.Width(); ++x)
        for (int y = 0; y < dib.Height(); ++y) {
            const TRgb p = dib.At(x, y);
            if (3 * 255 - (p.r + p.g + p.b) > 150) {
                if (ink.first < 0) ink.first = x - origin;
                ink.last = x - origin;
                break;
            }
        }
    return ink;
}

// A row's caption and shortcut as the picture shows them: the caption from
// the first inked column at or after from, the shortcut ending at the last
// inked column before to.
struct TMenuRowText {
    bool found = false;
    int captionEnd = 0;     // the caption's origin plus its advance
    int shortCutStart = 0;  // the shortcut's origin
    // The last ink of the caption and the first of the shortcut, where the
    // two texts' own ink puts them; both inked in the picture when the row
    // was drawn in font.
    int captionInkEnd = 0, shortCutInkStart = 0;
    bool endsInked = false;
    // Inked columns strictly between the two.
    int inkedBetween = 0;
    // The space between the caption's end and the shortcut's start.
    int Gap() const { return shortCutStart - captionEnd; }
};

inline TMenuRowText ReadMenuRowText(const std::function<bool(int)>& inked, int from, int to, HFONT font,
                                    const std::wstring& caption, const std::wstring& shortCut) {
    TMenuRowText row;
    const TTextInk c = InkOfText(font, caption), s = InkOfText(font, shortCut);
    int left = from;
    while (left < to && !inked(left)) ++left;
    int right = to - 1;
    while (right > left && !inked(right)) --right;
    if (left >= to || right <= left || c.first < 0 || s.first < 0) return row;
    row.found = true;
    const int captionOrigin = left - c.first, shortCutOrigin = right - s.last;
    row.captionEnd = captionOrigin + c.advance;
    row.shortCutStart = shortCutOrigin;
    row.captionInkEnd = captionOrigin + c.last;
    row.shortCutInkStart = shortCutOrigin + s.first;
    row.endsInked = inked(row.captionInkEnd) && inked(row.shortCutInkStart);
    for (int x = row.captionInkEnd + 1; x < row.shortCutInkStart; ++x) row.inkedBetween += inked(x);
    return row;
}

}  // namespace testsupport
