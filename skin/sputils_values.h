// The text forms of skin description values, without any window-system
// call (so that the native build can fuzz them): comma-separated integer
// fields, font-style names and alignment names.
#pragma once

#include <string>
#include <string_view>

// Reads count fields (1..4) of text into fields. The text is scanned once:
// a comma ends the current field, a digit is appended to it and every other
// character (a minus sign, spaces, letters) is dropped, so "-3" reads as 3.
// Each of the first count fields goes through StrToInt, so an empty field
// ("", "5,", a value of signs only) raises EConvertError; fields after the
// first count are ignored.
void ParseSkinIntFields(std::wstring_view text, int* fields, int count);

// Font style bits (bold 1, italic 2, underline 4, strike-out 8) of every
// style name ("fsbold", "fsitalic", "fsunderline", "fsstrikeout") found in
// text, case-sensitive and anywhere.
unsigned SkinFontStylesFromText(std::wstring_view text);
// The names of the set bits in that order, joined by ",".
std::wstring SkinFontStylesToText(unsigned styles);

// "tacenter" 2, "taleftjustify" 0, anything else 1 (right).
int SkinAlignmentFromText(std::wstring_view text);
// 2 "tacenter", 0 "taleftjustify", anything else "tarightjustify".
std::wstring SkinAlignmentToText(int alignment);

// A SKINCONTROLS or SKINOBJECTS entry "section:kind", split at its first
// ':'. An entry without ':' gives an empty section and an empty kind.
struct TspSkinEntry {
    std::wstring Section;
    std::wstring Kind;
};
TspSkinEntry SplitSkinEntry(std::wstring_view text);

// A SKINAREAS entry "name:left,top,right,bottom;f1,f2,f3,f4,f5". The name
// ends at the last ':' (empty when there is none); the rectangle text runs
// from there to the last ';' (to the end without one) and is read as four
// fields by ParseSkinIntFields, so a malformed rectangle raises
// EConvertError. The flags are read only when exactly nine characters
// follow the last ';': flag k (from 1) is character 2k-1 being '1'.
// Otherwise every flag is false.
struct TspSkinAreaEntry {
    std::wstring Name;
    int Rect[4] = {0, 0, 0, 0};
    bool Flags[5] = {false, false, false, false, false};
};
TspSkinAreaEntry ParseSkinAreaEntry(std::wstring_view text);
