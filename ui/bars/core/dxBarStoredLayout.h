// The values of the bar layout store as the store reads them, apart from
// the medium that holds them: the index in a stored section name, a link's
// stored "UserDefine" text, the row a stored row index gives a docked
// toolbar, and whether a link's stored own glyph is one a toolbar can show.
// The store (ui/bars/manager) reads every such value through these
// routines. A stored layout is untrusted data (an older or newer program, a
// crash mid-write, a hand edit may have written it): every routine answers
// for any input, never raises and allocates nothing.
//
// No <windows.h>: this unit also builds natively, where it is fuzzed.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

// The number n of a section name prefix + n as the writer writes it
// (decimal digits without a leading zero, at most INT_MAX; the prefix
// compared without regard to ASCII case, as the media compare section
// names); -1 for any other name.
int dxBarStoredIndexOfName(const std::wstring& name, const std::wstring& prefix);

// The bits of a stored "UserDefine" text of the INI medium: one decimal
// digit, or two hexadecimal digits (the binary form); 0 for any other text.
// The caller keeps the bits it knows.
std::uint8_t dxBarParseStoredUserDefine(const std::wstring& text);

// The row a stored layout gives a docked toolbar: the index of the row, in
// a site of rowCount rows, that the toolbar whose stored row is stored
// goes into; the caller adds rows at the end until that index exists.
// A stored layout names its rows in any order, so the rows up to the stored
// index are made (the rows before it are filled by toolbars read later);
// but a site needs no more rows than there are toolbars (rowLimit, the
// manager's toolbar count), since every row that stays holds one: a stored
// row at or past rowLimit gives the next new row, and once the site has
// rowLimit rows, its last row. A negative row is row 0. The answer is at
// least 0 and below max(rowCount, rowLimit, 1).
int dxBarStoredRowIndex(int stored, int rowCount, int rowLimit);

// The largest width and height of a link's own glyph that the store takes:
// 256 pixels, the largest icon size of the system. A toolbar shows a glyph
// at its own size, and its buttons are made for 16 and 32 pixel pictures
// (and their enlargements for high resolutions); a larger picture is not a
// button's picture, and decoding one the stored bytes only claim costs
// memory in proportion to the claim.
inline constexpr int dxBarMaxStoredGlyphSize = 256;

// Whether the stored bytes of a link's own glyph (a BMP file, as the glyph
// bitmap writes itself) have headers the bitmap reader takes and a picture
// of at most dxBarMaxStoredGlyphSize pixels each way. Only the headers are
// read.
bool dxBarStoredGlyphFits(const std::uint8_t* data, std::size_t size);
