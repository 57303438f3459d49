// The graphics unit's text routines: the library's text flags, drawing and
// measuring text on DCs and canvases, wrapping and shortening, and the
// readers of fonts, brushes, pens and bitmaps.
#include "platform/graphics/gdiholders.h"
#include "platform/rtl/stringlist.h"
#include "ui/foundation/graphics/cxBitmaps.h"
#include "ui/foundation/graphics/cxCanvas.h"
#include "ui/foundation/graphics/cxGraphics.h"

#include <algorithm>
#include <optional>
#include <vector>

namespace {

// A negative length means the whole text, and a longer one is cut to it, so the callers cannot
// make GDI read past the end: for a text of 5 characters, -1 and 9 both give 5 and 3 gives 3.
int TextLength(const std::wstring& text, int length) {
    const int whole = static_cast<int>(text.size());
    return length < 0 ? whole : std::min(length, whole);
}

// The first 4095 characters are shortened at most.
constexpr std::size_t EllipsisTextLimit = 4095;
// DT_MODIFYSTRING may make the text up to four characters longer.
constexpr std::size_t EllipsisGrowth = 4;

}  // namespace

UINT TextFlagsToDrawTextFlags(TcxTextFlags flags) {
    // Starts from DT_NOPREFIX so that an "&" is drawn as it stands unless tfShowPrefix asks
    // otherwise. For example, tfHCenter, tfVCenter and tfSingleLine (0x0064) give DT_CENTER,
    // DT_VCENTER, DT_SINGLELINE and DT_NOPREFIX (0x0825).
    UINT result = DT_NOPREFIX;
    if (flags & tfRight) result |= DT_RIGHT;
    if (flags & tfHCenter) result |= DT_CENTER;
    if (flags & tfBottom) result |= DT_BOTTOM;
    // DrawTextW heeds DT_VCENTER and DT_BOTTOM only together with DT_SINGLELINE, which is not
    // added here: the caller must pass tfSingleLine too.
    if (flags & tfVCenter) result |= DT_VCENTER;
    if (flags & tfSingleLine) result |= DT_SINGLELINE;
    if (flags & tfNoClip) result |= DT_NOCLIP;
    if (flags & tfExpandTabs) result |= DT_EXPANDTABS;
    if (flags & tfShowPrefix) result &= ~UINT(DT_NOPREFIX);
    if (flags & tfWordBreak) {
        result |= DT_WORDBREAK;
        // tfNoFullWidthCharBreak counts only when tfWordBreak and tfNoEditControl are both set;
        // with tfWordBreak alone it is ignored in favour of DT_EDITCONTROL.
        if (!(flags & tfNoEditControl))
            result |= DT_EDITCONTROL;
        else if (flags & tfNoFullWidthCharBreak)
            result |= DT_NOFULLWIDTHCHARBREAK;
    }
    if (flags & tfEndEllipsis) result |= DT_END_ELLIPSIS;
    if (flags & tfCalcRect) result |= DT_CALCRECT;
    if (flags & tfPathEllipsis) result |= DT_PATH_ELLIPSIS;
    return result;
}

// The text is the caller's constant: DT_MODIFYSTRING, which would write
// into it, is never passed on.
int cxDrawText(HDC dc, const std::wstring& text, TRect& rect, UINT format, int length, TColor color, int bkMode) {
    format &= ~UINT(DT_MODIFYSTRING);
    // An empty text returns before the colour and mode are touched, so there is nothing to put
    // back.
    if (text.empty()) return DrawTextW(dc, L"", 0, &rect, format);
    const bool setColor = color != clDefault;
    // System colours are resolved first, since SetTextColor takes a plain RGB value. With
    // clDefault the DC's colour is neither set nor restored.
    const COLORREF oldColor = setColor ? SetTextColor(dc, ColorToRGB(color)) : 0;
    const int oldMode = SetBkMode(dc, bkMode);
    const int result = DrawTextW(dc, text.data(), TextLength(text, length), &rect, format);
    SetBkMode(dc, oldMode);
    if (setColor) SetTextColor(dc, oldColor);
    return result;
}

int cxDrawCanvasText(TCanvas* canvas, const std::wstring& text, const TRect& rect, TColor color, UINT format) {
    // The canvas's font must be in the DC before the raw handle is used, because cxDrawText works
    // on the DC and knows nothing of the canvas.
    canvas->SelectObjects();
    // DrawTextW may write to its rectangle (with DT_CALCRECT it does), so it gets a copy; a caller
    // that needs the measured rectangle has to call cxDrawText.
    TRect r = rect;
    return cxDrawText(canvas->Handle(), text, r, format, -1, color, TRANSPARENT);
}

int cxDrawRotatedText(TCanvas* canvas, const std::wstring& text, const TRect& destRect, TcxRotationAngle angle,
                      TColor color, UINT format) {
    if (angle == ra0) return cxDrawCanvasText(canvas, text, destRect, color, format);
    // The area is turned back into an upright bitmap, the text drawn on it
    // as usual, and the bitmap turned again and put back.
    TcxBitmap32 bitmap(destRect, false);
    const TRect bounds = bitmap.GetBoundsRect();
    // What is already on the canvas is copied in first, because the text is drawn transparently
    // and the whole bitmap later overwrites destRect.
    cxCopyDCRect(bitmap.Canvas()->Handle(), canvas->Handle(), bounds, SRCCOPY, Point(destRect.left, destRect.top));
    // The opposite turn: raPlus90 is undone by raMinus90 and the reverse, while ra180 is its own
    // opposite.
    const TcxRotationAngle back = angle == raPlus90 ? raMinus90 : angle == raMinus90 ? raPlus90 : ra180;
    bitmap.Rotate(back);
    bitmap.Canvas()->Font()->Assign(canvas->Font());
    // The bounds are asked for again after the turn, as a quarter turn swaps the sides: a destRect
    // 20 wide and 100 high gives the text an area 100 wide and 20 high.
    const int result = cxDrawCanvasText(bitmap.Canvas(), text, bitmap.GetBoundsRect(), color, format);
    bitmap.Rotate(angle);
    cxCopyDCRect(canvas->Handle(), bitmap.Canvas()->Handle(), destRect, SRCCOPY, Point(0, 0));
    return result;
}

bool TextOutClipped(HDC dc, const std::wstring& text, const TPoint& point, int charCount, UINT options,
                    const TRect& clipRect) {
    return ExtTextOutW(dc, point.x, point.y, options, &clipRect, text.data(),
                       static_cast<UINT>(TextLength(text, charCount)), nullptr) != FALSE;
}

void cxInvalidate(HWND wnd, const TRect& rect, bool erase) { InvalidateRect(wnd, &rect, erase); }

void cxInvalidateAll(HWND wnd, bool erase) { InvalidateRect(wnd, nullptr, erase); }

int MeasureFontLineHeight(TFont* font) {
    TcxScreenCanvas* screen = cxScreenCanvas();
    // There is no shared screen canvas outside the unit's lifetime, so the height is then 0.
    if (!screen) return 0;
    const int height = screen->GetFontHeight(font);
    screen->FreeHandle();
    return height;
}

int GetDCFontHeight(HDC dc) {
    // Zeroed so that a failed GetTextMetricsW gives a height of 0.
    TEXTMETRICW metrics{};
    GetTextMetricsW(dc, &metrics);
    return metrics.tmHeight;
}

void MeasureTextExtent(TFont* font, const std::wstring& text, int fontSize, TSize& size) {
    size = TSize{0, 0};
    TcxScreenCanvas* screen = cxScreenCanvas();
    if (!screen) return;
    screen->SetFont(font);
    // Set after SetFont, so that the given size overrides the one font brings along; 0 keeps the
    // font's own size.
    if (fontSize != 0) screen->GetFont()->SetSize(fontSize);
    size = screen->TextSize(text);
    screen->FreeHandle();
}

int MeasureTextWidth(TFont* font, const std::wstring& text, int fontSize) {
    TSize size{};
    MeasureTextExtent(font, text, fontSize, size);
    return size.cx;
}

bool GetDCTextExtent(HDC dc, const std::wstring& text, TSize& size, int length) {
    size = TSize{0, 0};
    return GetTextExtentPoint32W(dc, text.data(), TextLength(text, length), &size) != FALSE;
}

// The search relies on a wider rectangle never needing more height. It runs between the widest
// word, below which wrapping gains nothing, and the single line, and measures with DT_CALCRECT
// throughout, so nothing is drawn.
void MeasureTextBlock(HDC dc, const std::wstring& text, int rowCount, TRect& rect, bool returnMaxHeight) {
    rect = TRect{0, 0, 0, 0};
    if (rowCount == 1) {
        cxDrawText(dc, text, rect, DT_CALCRECT | DT_SINGLELINE, -1, clDefault, TRANSPARENT);
        return;
    }
    // The 32000 stands for no limit. Otherwise the limit is whole rows of tmHeight: 3 rows of a
    // 16-pixel font allow 48.
    const int maxHeight = rowCount <= 0 ? 32000 : rowCount * GetDCFontHeight(dc);
    auto wrapped = [&](int width) {
        TRect r{0, 0, width, 0};
        cxDrawText(dc, text, r, DT_CALCRECT | DT_WORDBREAK | DT_NOFULLWIDTHCHARBREAK, -1, clDefault, TRANSPARENT);
        return r;
    };
    // A width of 1 forces a break at every chance, and DT_CALCRECT then widens the rectangle to
    // the longest word, which gives the lower bound.
    TRect widestWord{0, 0, 1, 1};
    cxDrawText(dc, text, widestWord, DT_CALCRECT | DT_WORDBREAK | DT_NOFULLWIDTHCHARBREAK, -1, clDefault,
               TRANSPARENT);
    TRect singleLine{0, 0, 0, 0};
    cxDrawText(dc, text, singleLine, DT_CALCRECT | DT_SINGLELINE, -1, clDefault, TRANSPARENT);
    int lo = widestWord.right;
    int hi = singleLine.right;
    int mid = (lo + hi) / 2;
    // Each step halves the gap: lo moves up to a width that is too tall, hi down to one that fits.
    // From 40 and 200 the first try is 120; if it fits, the next is 80. The loop stops when the
    // two are at most 1 apart.
    while (hi - lo > 1) {
        if (wrapped(mid).bottom > maxHeight)
            lo = mid;
        else
            hi = mid;
        mid = (lo + hi) / 2;
    }
    // lo may still be the widest word's width, which the loop never tried, so it is measured
    // first; hi is taken only when lo is too tall.
    rect = wrapped(lo);
    if (rect.bottom > maxHeight) rect = wrapped(hi);
    if (returnMaxHeight) rect.bottom = maxHeight;
}

TSize MeasureTextSize(HDC dc, const std::wstring& text) {
    TRect rect{};
    MeasureTextBlock(dc, text, 1, rect);
    // The measured rectangle starts at (0, 0), so its right and bottom are the width and height.
    return TSize{rect.right, rect.bottom};
}

// Positions are 0-based here; a word is [start, end).
void WrapTextToLines(const std::wstring& text, TCanvas* canvas, const TRect& rect, TStrings* lines) {
    if (text.empty()) return;
    const std::size_t n = text.size();
    auto isBreak = [](wchar_t c) { return c == L' ' || c == L'\t' || c == L'\r' || c == L'\n'; };
    auto isLineBreak = [](wchar_t c) { return c == L'\r' || c == L'\n'; };
    // The end of the word starting at start: before the next break after it.
    auto wordEnd = [&](std::size_t start) {
        // The search begins one past start, so a word has at least one character even when start
        // stands on a break (the second of two spaces), and the loop always moves on.
        std::size_t end = start + 1;
        while (end < n && !isBreak(text[end])) ++end;
        return std::min(end, n);
    };
    auto skipLineBreaks = [&](std::size_t at) {
        while (at < n && isLineBreak(text[at])) ++at;
        return at;
    };
    const int width = rect.right - rect.left;
    canvas->SelectObjects();
    const HDC dc = canvas->Handle();

    std::size_t lineStart = 0;
    std::size_t previousEnd = 0;  // the end of the last word on the current line (lineStart: none)
    std::size_t start = 0;
    while (true) {
        std::size_t end = wordEnd(start);
        // A line break between the previous word and this word's end ends the line there.
        const std::size_t gapStart = previousEnd > lineStart ? previousEnd : lineStart;
        const auto lineBreak = std::find_if(text.begin() + static_cast<std::ptrdiff_t>(gapStart),
                                            text.begin() + static_cast<std::ptrdiff_t>(end), isLineBreak);
        if (lineBreak != text.begin() + static_cast<std::ptrdiff_t>(end)) {
            const auto at = static_cast<std::size_t>(lineBreak - text.begin());
            lines->Add(text.substr(lineStart, at - lineStart));
            // A run such as CR LF is passed over as one break, and previousEnd is set equal to
            // lineStart to mark the new line as having no word yet.
            lineStart = skipLineBreaks(at);
            previousEnd = lineStart;
            start = lineStart;
            if (start >= n) return;
            end = wordEnd(start);
        }
        // The first word of a line is never measured, which is why a word wider than rect is kept
        // whole instead of looping. The run is measured from lineStart, so the spaces between
        // words count.
        if (previousEnd > lineStart && MeasureTextSize(dc, text.substr(lineStart, end - lineStart)).cx > width) {
            lines->Add(text.substr(lineStart, previousEnd - lineStart));
            lineStart = skipLineBreaks(start);
        }
        previousEnd = end;
        if (end >= n) break;
        // The next word starts after one break character.
        start = end + 1;
        if (start >= n) break;
    }
    // The last line is still pending when the loop ends, and takes everything from lineStart on.
    lines->Add(text.substr(lineStart));
}

std::wstring ShortenTextWithEllipsis(HDC dc, TFont* font, const std::wstring& text, int maxWidth, int ellipsisKind) {
    if (text.empty() || maxWidth <= 0) return {};
    const std::size_t length = std::min(text.size(), EllipsisTextLimit);
    // Filled with zeros and one longer than the text can grow, so the result is terminated even
    // when DrawTextW changes nothing.
    std::vector<wchar_t> buffer(length + EllipsisGrowth + 1, L'\0');
    std::copy_n(text.begin(), length, buffer.begin());
    // The text is measured as it stands: with prefix processing an "&"
    // would take no width and leave the shortened text altogether.
    const UINT format = DT_CALCRECT | DT_SINGLELINE | DT_MODIFYSTRING | DT_NOPREFIX |
                        (ellipsisKind == 0 ? UINT(DT_END_ELLIPSIS) : UINT(DT_PATH_ELLIPSIS));
    RECT r{0, 0, maxWidth, 32};
    if (dc) {
        // The holder keeps the font selected only for this branch; without a font the one already
        // in the DC is measured.
        std::optional<TSelectObject> selectFont;
        if (font) selectFont.emplace(dc, font->Handle());
        DrawTextW(dc, buffer.data(), static_cast<int>(length), &r, format);
    } else {
        TcxScreenCanvas* screen = cxScreenCanvas();
        if (!screen) return {};
        if (font) screen->SetFont(font);
        screen->NativeCanvas()->SelectObjects();
        DrawTextW(screen->GetHandle(), buffer.data(), static_cast<int>(length), &r, format);
        screen->FreeHandle();
    }
    // Read up to the terminator, not to length, because DrawTextW may have made the text shorter
    // or longer.
    return std::wstring(buffer.data());
}

bool NeedsLastCharDayInitial(int charset, const std::wstring& dayName) {
    if (dayName.empty() || dayName[0] < 128) return false;
    if (charset == DEFAULT_CHARSET) {
        CHARSETINFO info{};
        // With TCI_SRCCODEPAGE the first argument is the code page number itself passed as a
        // pointer, hence the casts. Code page 936, for example, gives GB2312_CHARSET; an unknown
        // one falls back to ANSI_CHARSET.
        charset = TranslateCharsetInfo(reinterpret_cast<DWORD*>(static_cast<UINT_PTR>(GetACP())), &info,
                                       TCI_SRCCODEPAGE)
                      ? static_cast<int>(info.ciCharset)
                      : ANSI_CHARSET;
    }
    return charset == GB2312_CHARSET || charset == CHINESEBIG5_CHARSET || charset == ARABIC_CHARSET;
}

void ResetFontToDefault(TFont* font) {
    const TFontData& data = DefFontData();
    font->SetCharset(data.Charset);
    font->SetName(data.Name);
    font->SetHeight(data.Height);
    font->SetPitch(data.Pitch);
    font->SetStyle(data.Style);
}

void SetFontNonAntialiased(TFont* font) {
    LOGFONTW lf{};
    // If the font cannot be read or the new one cannot be made, the font stays as it was.
    if (!QueryLogFont(font, lf)) return;
    lf.lfQuality = NONANTIALIASED_QUALITY;
    if (HFONT handle = CreateFontIndirectW(&lf)) font->SetHandle(handle);
}

bool QueryLogFont(TFont* font, LOGFONTW& logFont) {
    // GetObjectW returns the number of bytes it stored, so only a completely filled structure
    // counts as success; the three readers below test the same way.
    return GetObjectW(font->Handle(), sizeof(logFont), &logFont) == sizeof(logFont);
}

bool QueryLogBrush(TBrush* brush, LOGBRUSH& logBrush) {
    return GetObjectW(brush->Handle(), sizeof(logBrush), &logBrush) == sizeof(logBrush);
}

bool QueryLogPen(TPen* pen, LOGPEN& logPen) {
    return GetObjectW(pen->Handle(), sizeof(logPen), &logPen) == sizeof(logPen);
}

bool QueryBitmapInfo(TBitmap* bitmap, BITMAP& bitmapInfo) {
    // For a DIB section, asking for the size of BITMAP yields just that leading part, so both
    // kinds of bitmap can be read.
    return GetObjectW(bitmap->Handle(), sizeof(bitmapInfo), &bitmapInfo) == sizeof(bitmapInfo);
}
