// The small style sheet of the shell's own style: a CSS-like text whose
// lines begin with a selector ("A ", "A:HOVER ", ".LEARNABOUTCAPTION " ...)
// followed by its declarations. The explorer bar of the XP look reads its
// fonts and its group border colour from it.
//
// The text comes from a module of the system, not from this program, so
// nothing here trusts it: any length, any bytes, with or without line
// breaks. A value that names no colour leaves the colour as it was.
//
// Needs no window, device or Win32 call (built natively and fuzzed); the
// loading of the text and the fonts' handles are in dxNavBarShellStyle.h.
#pragma once

#include "platform/graphics/colors.h"

#include <string>
#include <string_view>
#include <vector>

// What a style line can change in a font.
struct TdxStyleSheetFont {
    int Size = 8;
    bool Bold = false;
    bool Underline = false;
    TColor Color = clWindowText;
};

// The colour a style value names: without "#" a web colour name
// (FindWebColor); with one, the six hexadecimal digits after the first "#"
// as red, green and blue. False, with color left alone, for an unknown
// name and for fewer than six hexadecimal digits after the "#".
bool ParseStyleSheetColor(std::string_view value, TColor& color);

class TdxStyleSheetParser {
public:
    // The text with its leading and trailing blanks and control characters
    // removed, split into lines at CR, LF and CR LF.
    explicit TdxStyleSheetParser(std::string_view text);

    const std::vector<std::string>& Lines() const { return lines_; }

    // The first line that begins with selector, letter case ignored, as
    // stored; empty when there is none.
    std::string FindStyleLine(std::string_view selector) const;
    // Empty when key does not occur in line (letter case ignored); else the
    // rest of line after its first occurrence, cut before the first ";" or,
    // without one, before the first "}".
    static std::string GetValue(std::string_view line, std::string_view key);

    // The selector's line with every blank removed, read for "FONT-SIZE:"
    // (its decimal digits; a number too large for an int is no size),
    // "FONT-WEIGHT:" (BOLD or NORMAL), "TEXT-DECORATION:" (UNDERLINE or
    // NONE) and "COLOR:" (taken only when above 0, so black and unknown
    // names keep the font's colour). Nothing without the line.
    void ApplyFont(TdxStyleSheetFont& font, std::string_view selector) const;
    // The selector's line with every blank removed: the colour of its
    // "BORDER:" value without its "'" characters; color is kept when the
    // line or the colour is missing.
    void GetBorderColor(TColor& color, std::string_view selector) const;

private:
    std::vector<std::string> lines_;
};

// The shell style's fonts and border colour from its style text. The fonts
// come in holding the system message font and the border colour as it is;
// then "BODY " applies to the group-caption, hot group-caption, link and
// hot link fonts, "A " to the link and hot link fonts, ".LEARNABOUTCAPTION "
// to the two group-caption fonts and "A:HOVER " to the hot group-caption and
// hot link fonts, in that order, and ".LEARNABOUTBOX" gives the border.
struct TdxShellStyleFonts {
    TdxStyleSheetFont GroupCaption;
    TdxStyleSheetFont GroupCaptionHot;
    TdxStyleSheetFont Link;
    TdxStyleSheetFont LinkHot;
    TColor GroupBorderColor = clNone;
};
void ApplyShellStyleText(std::string_view text, TdxShellStyleFonts& fonts);
