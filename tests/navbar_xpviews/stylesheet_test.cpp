// The reader of the shell style's style text: lines, selectors, values and
// colours as tables of texts, and the four shell-style fonts made from
// texts (on real fonts, from the system message font).
#include "ui/navbar/views/dxNavBarShellStyle.h"
#include "ui/navbar/views/dxNavBarStyleSheet.h"

#include "ui/navbar/views/dxNavBarGraphics.h"

#include "tests/support/viewstest.h"
#include "tests/navbar_xpviews/xptest.h"

#include <gtest/gtest.h>

#include <string>

namespace {

using xptest::Web;

// The whole text is trimmed first, control characters included, and split afterwards. The fourth
// case becomes a, CR LF, "  b ", LF, c, CR, d and gives four lines: CR LF is one break, and the
// blanks around b stay because single lines are not trimmed. An empty line between two others is
// kept.
TEST(StyleSheetTest, TheTextIsTrimmedAndSplitAtEveryKindOfLineBreak) {
    struct TCase {
        const char* Text;
        std::vector<std::string> Lines;
    };
    const TCase cases[] = {
        {"", {}},
        {" \t\r\n\x01 ", {}},
        {"  a {x}  ", {"a {x}"}},
        {"\r\na\r\n  b \nc\rd\r\n\r\n", {"a", "  b ", "c", "d"}},
        {"a\n\nb", {"a", "", "b"}},
    };
    for (const TCase& c : cases) EXPECT_EQ(TdxStyleSheetParser(c.Text).Lines(), c.Lines) << c.Text;
}

// The blank that ends a selector is part of the match. It keeps "A " from finding A:HOVER, and it
// is also why "A:HOVER{" without a blank before the brace is not found. Nothing found gives an
// empty line.
TEST(StyleSheetTest, AStyleLineIsTheFirstThatBeginsWithTheSelectorInAnyCase) {
    struct TCase {
        const char* Text;
        const char* Selector;
        const char* Line;
    };
    const TCase cases[] = {
        {"A:HOVER {color: red}\na {color: blue}", "A ", "a {color: blue}"},
        {"A:HOVER{color:red}", "A:HOVER ", ""},
        {"a:Hover {color:red}\nA:HOVER {color:blue}", "A:HOVER ", "a:Hover {color:red}"},
        {"Body {x}\nBODY {y}", "BODY ", "Body {x}"},
        {"  a {indented}", "A ", "a {indented}"},  // the text's own leading blanks go
        {"x\n  a {indented}", "A ", ""},            // a line's do not
        {"a", "A ", ""},
        {"", "A ", ""},
    };
    for (const TCase& c : cases)
        EXPECT_EQ(TdxStyleSheetParser(c.Text).FindStyleLine(c.Selector), c.Line) << c.Text << " / " << c.Selector;
}

// The key is looked for in any case and anywhere in the line. The brace ends a value only if no
// semicolon follows the key: in "a{color:red}x;y" the semicolon after x is the cut, and the value
// is "red}x". With neither of them the value runs to the end of the line.
TEST(StyleSheetTest, AValueIsTheRestAfterItsKeyCutAtTheFirstSemicolonElseTheBrace) {
    struct TCase {
        const char* Line;
        const char* Key;
        const char* Value;
    };
    const TCase cases[] = {
        {"a{color:red;font-size:8pt}", "COLOR:", "red"},
        {"a{font-size:8pt}", "FONT-SIZE:", "8pt"},
        {"a{Font-Size:8pt;color:red}", "font-size:", "8pt"},
        {"a{color:red", "COLOR:", "red"},
        {"a{color:red}", "BORDER:", ""},
        {"a{color:}", "COLOR:", ""},
        {"a{color:red}x;y", "COLOR:", "red}x"},
    };
    for (const TCase& c : cases) EXPECT_EQ(TdxStyleSheetParser::GetValue(c.Line, c.Key), c.Value) << c.Line;
}

// A name has to be the whole value, while the digits may stand behind other text:
// "1pxsolid#7B9EBD" is read from its # on, but "1pxsolidnavy" is no name and fails.
TEST(StyleSheetTest, ColourValuesAreWebNamesOrSixHexadecimalDigits) {
    struct TCase {
        const char* Value;
        bool Parsed;
        TColor Color;
    };
    const TCase cases[] = {
        {"white", true, clWhite},
        {"Navy", true, Web(0x000080)},
        {"#7B9EBD", true, Web(0x7B9EBD)},
        {"#7b9ebd", true, Web(0x7B9EBD)},
        {"1pxsolid#7B9EBD", true, Web(0x7B9EBD)},
        {"#000000", true, clBlack},
        {"1pxsolidnavy", false, clNone},
        {"nocolour", false, clNone},
        {"#12345", false, clNone},
        {"#12G456", false, clNone},
        {"#", false, clNone},
        {"", false, clNone},
    };
    for (const TCase& c : cases) {
        // Starting from clNone, a failed parse must still show clNone afterwards.
        TColor color = clNone;
        EXPECT_EQ(ParseStyleSheetColor(c.Value, color), c.Parsed) << c.Value;
        EXPECT_EQ(color, c.Color) << c.Value;
    }
}

TEST(StyleSheetTest, ApplyFontReadsSizeWeightDecorationAndColour) {
    // Neither the size nor the red is what a rule of the table sets, so a field changed without
    // need shows.
    const TdxStyleSheetFont start{12, false, false, clRed};
    struct TCase {
        const char* Line;
        TdxStyleSheetFont Before;
        TdxStyleSheetFont After;
    };
    // A value that cannot be used leaves its field alone: a size without digits or too large for
    // an int, a weight that is neither bold nor normal, a colour that does not parse. The colour
    // #000000 is left out too, although it parses as black: the font stays red. A line of another
    // selector changes nothing.
    const TCase cases[] = {
        {"a {font-size: 8pt}", start, {8, false, false, clRed}},
        {"a {font-size: 99999999999pt}", start, start},
        {"a {font-size: pt}", start, start},
        {"a {font-weight: bold}", start, {12, true, false, clRed}},
        {"a {font-weight: normal}", {12, true, false, clRed}, start},
        {"a {font-weight: 700}", {12, true, false, clRed}, {12, true, false, clRed}},
        {"a {text-decoration: underline}", start, {12, false, true, clRed}},
        {"a {text-decoration: none}", {12, false, true, clRed}, start},
        {"a {color: #000000}", start, start},
        {"a {color: white}", start, {12, false, false, clWhite}},
        {"a {color: #7B9EBD}", start, {12, false, false, Web(0x7B9EBD)}},
        {"a {color: nocolour}", start, start},
        {"a {color: #12345}", start, start},
        {"a {color: #12G456}", start, start},
        {"b {font-size: 8pt}", start, start},
        {"a {font-size: 8pt; font-weight: bold; text-decoration: underline; color: white}", start,
         {8, true, true, clWhite}},
    };
    for (const TCase& c : cases) {
        TdxStyleSheetFont font = c.Before;
        TdxStyleSheetParser(c.Line).ApplyFont(font, "A ");
        EXPECT_EQ(font.Size, c.After.Size) << c.Line;
        EXPECT_EQ(font.Bold, c.After.Bold) << c.Line;
        EXPECT_EQ(font.Underline, c.After.Underline) << c.Line;
        EXPECT_EQ(font.Color, c.After.Color) << c.Line;
    }
}

TEST(StyleSheetTest, TheBorderColourIsTheColourInTheBorderValue) {
    struct TCase {
        const char* Line;
        TColor Color;
    };
    // A colour counts here only as # with six digits, wherever it stands in the value, even
    // between quotes. A name such as navy is not taken, unlike in a font's colour.
    const TCase cases[] = {
        {".learnaboutbox {border: 1px solid #7B9EBD}", Web(0x7B9EBD)},
        {".learnaboutbox {border: 1px solid navy}", clNone},
        {".learnaboutbox {border: '#7B9EBD'}", Web(0x7B9EBD)},
        {".learnaboutbox {border: 1px solid #7B9E}", clNone},
        {".learnaboutbox {color: #7B9EBD}", clNone},
        {".other {border: 1px solid #7B9EBD}", clNone},
    };
    for (const TCase& c : cases) {
        TColor color = clNone;
        TdxStyleSheetParser(c.Line).GetBorderColor(color, ".LEARNABOUTBOX");
        EXPECT_EQ(color, c.Color) << c.Line;
    }
}

// ---------------------------------------------------------------------------
// The shell-style fonts on real fonts
// ---------------------------------------------------------------------------

struct TFonts {
    TFont GroupCaption, GroupCaptionHot, Link, LinkHot;
    TColor Border = clNone;
    // The four fonts have one type, so an exchange of two arguments would compile; the order here
    // has to stay that of the loader. Border keeps its clNone when the text has no border rule.
    void Load(const std::string& text) {
        LoadShellStyleFonts(text, &GroupCaption, &GroupCaptionHot, &Link, &LinkHot, Border);
    }
};

TEST(ShellStyleFontsTest, TheSelectorsApplyInTheirOrder) {
    // The rules stand in the text in the reverse of the order in which they apply, so the results
    // show that the selectors decide and not the position. The hot group caption goes from 10
    // points of BODY to 12 and bold, then to 13, blue and underlined by A:HOVER; the bold stays
    // because A:HOVER names no weight.
    const std::string text =
        "a:hover {font-size: 13pt; color: #0000FF; text-decoration: underline}\n"
        ".learnaboutcaption {font-size: 12pt; font-weight: bold; color: #00FF00}\n"
        "a {font-size: 11pt; color: #FF0000; text-decoration: none}\n"
        "body {font-size: 10pt; color: #808080}\n"
        ".learnaboutbox {border: 1px solid #7B9EBD}\n";
    TFonts fonts;
    fonts.Load(text);
    xptest::ExpectFonts({
        {"group caption: BODY, then .LEARNABOUTCAPTION", &fonts.GroupCaption, 12, Web(0x00FF00), true, false},
        {"hot group caption: ... then A:HOVER", &fonts.GroupCaptionHot, 13, Web(0x0000FF), true, true},
        {"link: BODY, then A", &fonts.Link, 11, Web(0xFF0000), false, false},
        {"hot link: BODY, A, then A:HOVER", &fonts.LinkHot, 13, Web(0x0000FF), false, true},
    });
    EXPECT_EQ(fonts.Border, Web(0x7B9EBD));
}

TEST(ShellStyleFontsTest, ATextWithoutTheSelectorsLeavesTheSystemMessageFont) {
    // The reference is read at run time, since the message font depends on the system the tests
    // run on.
    TFont message;
    SetSystemMessageFont(&message);
    // The third text names the right elements but without the blank before the brace, so its
    // selectors do not match and its 30 points must not appear.
    for (const char* text : {"", "p {font-size: 30pt; color: white}", "A:HOVER{color:white}\nBODY{font-size:30pt}"}) {
        TFonts fonts;
        fonts.Load(text);
        for (TFont* font : {&fonts.GroupCaption, &fonts.GroupCaptionHot, &fonts.Link, &fonts.LinkHot}) {
            EXPECT_EQ(font->Size(), message.Size()) << text;
            EXPECT_EQ(font->Name(), message.Name()) << text;
            EXPECT_EQ(font->Style(), message.Style()) << text;
            EXPECT_EQ(font->Color(), message.Color()) << text;
        }
        EXPECT_EQ(fonts.Border, clNone) << text;
    }
}

}  // namespace
