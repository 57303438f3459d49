/*
 * Turns web colour names, and the keywords that stand for system colours, into TColor values
 * without regard to letter case. One constant table holds both kinds, with the web colours
 * converted from their usual red-first notation while compiling. A lookup walks the table from the
 * top and compares each name by length and then byte by byte, so the order of rows matters only if
 * a name were entered twice. Nothing here changes at run time and no start-up call is needed.
 */
#include "ui/foundation/graphics/cxWebColors.h"

#include <cstddef>
#include <cstdint>
#include <iterator>

namespace {

// One row of the table. Name points to a string literal, so rows own nothing and stay valid for
// the whole run.
struct TcxColorInfo {
    const char* Name;
    TColor Color;
};

// RGB(r, g, b) of a web colour written as 0xRRGGBB.
constexpr TColor Web(std::uint32_t rrggbb) {
    // TColor keeps red in the lowest byte and blue in the third, so the outer bytes change places
    // and green stays where it is. Web(0xF0F8FF) takes 0xF0 to the bottom, keeps 0xF800 and lifts
    // 0xFF to the top, which gives 0xFFF8F0. The shift binds tighter than the mask, so red is
    // moved down first and masked afterwards.
    return (rrggbb >> 16 & 0xFF) | (rrggbb & 0xFF00) | (rrggbb & 0xFF) << 16;
}

// Two names may share a value, as aqua and cyan or fuchsia and magenta do, but each name should
// appear once because the search stops at the first match. The system keywords bypass Web: their
// constants are already TColor values, and swapping their bytes would spoil them. Several of these
// share a constant too, such as buttonface and threedface.
constexpr TcxColorInfo WebColors[] = {
    {"aliceblue", Web(0xF0F8FF)}, {"antiquewhite", Web(0xFAEBD7)}, {"aqua", Web(0x00FFFF)},
    {"aquamarine", Web(0x7FFFD4)}, {"azure", Web(0xF0FFFF)}, {"beige", Web(0xF5F5DC)},
    {"bisque", Web(0xFFE4C4)}, {"black", Web(0x000000)}, {"blanchedalmond", Web(0xFFEBCD)},
    {"blue", Web(0x0000FF)}, {"blueviolet", Web(0x8A2BE2)}, {"brown", Web(0xA52A2A)},
    {"burlywood", Web(0xDEB887)}, {"cadetblue", Web(0x5F9EA0)}, {"chartreuse", Web(0x7FFF00)},
    {"chocolate", Web(0xD2691E)}, {"coral", Web(0xFF7F50)}, {"cornflowerblue", Web(0x6495ED)},
    {"cornsilk", Web(0xFFF8DC)}, {"crimson", Web(0xDC143C)}, {"cyan", Web(0x00FFFF)},
    {"darkblue", Web(0x00008B)}, {"darkcyan", Web(0x008B8B)}, {"darkgoldenrod", Web(0xB8860B)},
    {"darkgray", Web(0xA9A9A9)}, {"darkgreen", Web(0x006400)}, {"darkkhaki", Web(0xBDB76B)},
    {"darkmagenta", Web(0x8B008B)}, {"darkolivegreen", Web(0x556B2F)}, {"darkorange", Web(0xFF8C00)},
    {"darkorchid", Web(0x9932CC)}, {"darkred", Web(0x8B0000)}, {"darksalmon", Web(0xE9967A)},
    {"darkseagreen", Web(0x8FBC8F)}, {"darkslateblue", Web(0x483D8B)}, {"darkslategray", Web(0x2F4F4F)},
    {"darkturquoise", Web(0x00CED1)}, {"darkviolet", Web(0x9400D3)}, {"deeppink", Web(0xFF1493)},
    {"deepskyblue", Web(0x00BFFF)}, {"dimgray", Web(0x696969)}, {"dodgerblue", Web(0x1E90FF)},
    {"firebrick", Web(0xB22222)}, {"floralwhite", Web(0xFFFAF0)}, {"forestgreen", Web(0x228B22)},
    {"fuchsia", Web(0xFF00FF)}, {"gainsboro", Web(0xDCDCDC)}, {"ghostwhite", Web(0xF8F8FF)},
    {"gold", Web(0xFFD700)}, {"goldenrod", Web(0xDAA520)}, {"gray", Web(0x808080)},
    {"green", Web(0x008000)}, {"greenyellow", Web(0xADFF2F)}, {"honeydew", Web(0xF0FFF0)},
    {"hotpink", Web(0xFF69B4)}, {"indianred", Web(0xCD5C5C)}, {"indigo", Web(0x4B0082)},
    {"ivory", Web(0xFFFFF0)}, {"khaki", Web(0xF0E68C)}, {"lavender", Web(0xE6E6FA)},
    {"lavenderblush", Web(0xFFF0F5)}, {"lawngreen", Web(0x7CFC00)}, {"lemonchiffon", Web(0xFFFACD)},
    {"lightblue", Web(0xADD8E6)}, {"lightcoral", Web(0xF08080)}, {"lightcyan", Web(0xE0FFFF)},
    {"lightgoldenrodyellow", Web(0xFAFAD2)}, {"lightgreen", Web(0x90EE90)}, {"lightgrey", Web(0xD3D3D3)},
    {"lightpink", Web(0xFFB6C1)}, {"lightsalmon", Web(0xFFA07A)}, {"lightseagreen", Web(0x20B2AA)},
    {"lightskyblue", Web(0x87CEFA)}, {"lightslategray", Web(0x778899)}, {"lightsteelblue", Web(0xB0C4DE)},
    {"lightyellow", Web(0xFFFFE0)}, {"lime", Web(0x00FF00)}, {"limegreen", Web(0x32CD32)},
    {"linen", Web(0xFAF0E6)}, {"magenta", Web(0xFF00FF)}, {"maroon", Web(0x800000)},
    {"mediumaquamarine", Web(0x66CDAA)}, {"mediumblue", Web(0x0000CD)}, {"mediumorchid", Web(0xBA55D3)},
    {"mediumpurple", Web(0x9370DB)}, {"mediumseagreen", Web(0x3CB371)}, {"mediumslateblue", Web(0x7B68EE)},
    {"mediumspringgreen", Web(0x00FA9A)}, {"mediumturquoise", Web(0x48D1CC)}, {"mediumvioletred", Web(0xC71585)},
    {"midnightblue", Web(0x191970)}, {"mintcream", Web(0xF5FFFA)}, {"mistyrose", Web(0xFFE4E1)},
    {"moccasin", Web(0xFFE4B5)}, {"navajowhite", Web(0xFFDEAD)}, {"navy", Web(0x000080)},
    {"oldlace", Web(0xFDF5E6)}, {"olive", Web(0x808000)}, {"olivedrab", Web(0x6B8E23)},
    {"orange", Web(0xFFA500)}, {"orangered", Web(0xFF4500)}, {"orchid", Web(0xDA70D6)},
    {"palegoldenrod", Web(0xEEE8AA)}, {"palegreen", Web(0x98FB98)}, {"paleturquoise", Web(0xAFEEEE)},
    {"palevioletred", Web(0xDB7093)}, {"papayawhip", Web(0xFFEFD5)}, {"peachpuff", Web(0xFFDAB9)},
    {"peru", Web(0xCD853F)}, {"pink", Web(0xFFC0CB)}, {"plum", Web(0xDDA0DD)},
    {"powderblue", Web(0xB0E0E6)}, {"purple", Web(0x800080)}, {"red", Web(0xFF0000)},
    {"rosybrown", Web(0xBC8F8F)}, {"royalblue", Web(0x4169E1)}, {"saddlebrown", Web(0x8B4513)},
    {"salmon", Web(0xFA8072)}, {"sandybrown", Web(0xF4A460)}, {"seagreen", Web(0x2E8B57)},
    {"seashell", Web(0xFFF5EE)}, {"sienna", Web(0xA0522D)}, {"silver", Web(0xC0C0C0)},
    {"skyblue", Web(0x87CEEB)}, {"slateblue", Web(0x6A5ACD)}, {"slategray", Web(0x708090)},
    {"snow", Web(0xFFFAFA)}, {"springgreen", Web(0x00FF7F)}, {"steelblue", Web(0x4682B4)},
    {"tan", Web(0xD2B48C)}, {"teal", Web(0x008080)}, {"thistle", Web(0xD8BFD8)},
    {"tomato", Web(0xFF6347)}, {"turquoise", Web(0x40E0D0)}, {"violet", Web(0xEE82EE)},
    {"wheat", Web(0xF5DEB3)}, {"white", Web(0xFFFFFF)}, {"whitesmoke", Web(0xF5F5F5)},
    {"yellow", Web(0xFFFF00)}, {"yellowgreen", Web(0x9ACD32)},
    // The system-colour keywords, as the system colours of the same meaning.
    {"activeborder", clActiveBorder}, {"activecaption", clActiveCaption},
    {"appworkspace", clAppWorkSpace}, {"background", clBackground},
    {"buttonface", clBtnFace}, {"buttonhighlight", clBtnHighlight},
    {"buttonshadow", clBtnShadow}, {"buttontext", clBtnText},
    {"captiontext", clCaptionText}, {"graytext", clGrayText},
    {"highlight", clHighlight}, {"highlighttext", clHighlightText},
    {"inactiveborder", clInactiveBorder}, {"inactivecaption", clInactiveCaption},
    {"inactivecaptiontext", clInactiveCaptionText}, {"infobackground", clInfoBk},
    {"infotext", clInfoText}, {"menu", clMenu},
    {"menutext", clMenuText}, {"scrollbar", clScrollBar},
    {"threeddarkshadow", cl3DDkShadow}, {"threedface", clBtnFace},
    {"threedhighlight", clBtnHighlight}, {"threedlightshadow", cl3DLight},
    {"threedshadow", clBtnShadow}, {"window", clWindow},
    {"windowframe", clWindowFrame}, {"windowtext", clWindowText},
};

// Folds only the letters A to Z and takes no locale into account, so the result is the same on
// every system. Other bytes, including those of non-ASCII text, must match exactly.
bool SameTextAscii(std::string_view a, std::string_view b) {
    // Different lengths settle most comparisons at once, and the test also keeps b[i] within
    // bounds in the loop. Blanks are not trimmed: " red" has four characters and does not match
    // "red".
    if (a.size() != b.size()) return false;
    for (std::size_t i = 0; i < a.size(); ++i) {
        // For 'R' this gives 'R' - 'A' + 'a', which is 'r'; a digit or a lower-case letter passes
        // through unchanged.
        const auto lower = [](char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; };
        if (lower(a[i]) != lower(b[i])) return false;
    }
    return true;
}

}  // namespace

// An empty name matches nothing, since no row has an empty name.
bool FindWebColor(std::string_view name, TColor& color) {
    for (const TcxColorInfo& info : WebColors)
        if (SameTextAscii(name, info.Name)) {
            color = info.Color;
            return true;
        }
    return false;
}

// Counts rows, not distinct colours: aqua and cyan count as two.
int WebColorCount() { return static_cast<int>(std::size(WebColors)); }
