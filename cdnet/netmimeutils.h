// The text codings of mail and HTTP authentication: Base64, the encoded words
// of message headers with their quoted-printable chunks, the folding of long
// header lines, the content type of a file and the test whether a text needs
// encoding. Strings are byte strings; positions are 1-based.
#pragma once

#include "cdnet/netexception.h"

#include <bitset>
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

class TFileStream;

// A set of byte values.
using TCharSet = std::bitset<256>;

// The set of the bytes of `chars`.
TCharSet CharSetOf(std::string_view chars);

// A source of bytes read front to back, as a file stream is read. Read copies
// up to `count` bytes into `buffer` and returns how many it copied; 0 means
// the end.
class TNetByteReader {
public:
    virtual ~TNetByteReader() = default;
    virtual std::size_t Read(void* buffer, std::size_t count) = 0;
};

// The content type of a file by its extension, ignoring case: "text/html",
// "image/gif", "image/bmp", "image/jpeg", "text/plain", or
// "application/octet-stream" for anything else (no extension included).
std::string ContentTypeOfFile(const std::wstring& fileName);

// A file stream of the class library opened with `mode` (its open and share
// modes, platform/rtl/streams.h); the caller owns it and gives it back
// through FreeFileStream. A file that cannot be opened raises the class
// library's open error.
TFileStream* CreateFileStream(const std::wstring& fileName, std::uint32_t mode);

// Frees the stream when there is one and sets the variable to nullptr.
void FreeFileStream(TFileStream*& stream);

// The whole text in Base64, no line breaks, padded with "=".
std::string EncodeBase64(std::string_view text);

// Appends to `output` Base64 groups of the three bytes at `pos` (1-based),
// advancing `pos` by 3 each, while bytes remain and `output` is shorter than
// `maxLen`. `output` is not cleared, and may end up to 3 characters past
// `maxLen`.
void ChunkToBase64(std::string_view text, int maxLen, int& pos, std::string& output);

// One Base64 line of at most 72 characters (54 input bytes), read three bytes
// at a time. `more` is true exactly when the last read gave 3 bytes, so a
// stream that ends at a line's end gives one more call with an empty line and
// `more` false.
std::string StreamLineToBase64(TNetByteReader& stream, bool& more);

// Decodes Base64 text; line feeds and carriage returns between groups are
// skipped, and a group's output stops at its first "=". Decoding stops at the
// first group that is not whole (a short tail) or that holds a character
// outside the alphabet or a "=" in its first two places; what came before is
// returned.
std::string DecodeBase64(std::string_view text);

// True when the text holds any byte other than tab, line feed, carriage return
// and " " to "~".
bool TextNeedsEncoding(std::string_view text);

// The input as encoded words "=?charset?B?...?=" or "=?charset?Q?...?=" (the
// character set written in lower case). With `doFold` the words are kept
// within `maxCol` columns (at least 25, the tab that begins a continuation
// line counted) and joined by carriage return, line feed and tab; a word
// always holds at least one encoded character or Base64 group. `specials` are the characters that the "Q" form encodes
// besides " ", "=", "?" and "_". Raises ENetException when `charSet` is
// shorter than 4 characters or `encType` is neither 'B' nor 'Q'.
std::string HdrEncodeInLine(std::string_view input, const TCharSet& specials, char encType,
                            std::string_view charSet, int maxCol, bool doFold);

// Quoted-printable text of the input from `pos` on, advancing `pos` past what
// it encoded. Printable characters outside `specials` other than "=" are
// copied, a blank becomes "_" with `spaceToUnderscore` (when blanks are
// special), everything else becomes "=" and two upper-case hexadecimal
// digits. With `doFold` the chunk is kept below `maxLen` characters and ends
// with a soft break "=" when the input goes on; without it the chunk takes the
// rest of the input. A chunk always takes at least one character, however
// small `maxLen` is.
std::string QuotedPrintableChunk(std::string_view input, int maxLen, const TCharSet& specials,
                                 bool spaceToUnderscore, int& pos, bool doFold);

// The next piece of `data` from `pos` on, for folding. A piece ends after the
// delimiter `delim` (compared ignoring case, and removed from the piece) or,
// once it is at least `maxLen` long, after its last character of
// `breakChars`; nothing ends inside a quote opened by a character of
// `quoteChars`, and a run without a break character is never split. `pos`
// moves to the next piece, or to 0x7FFFFFFF when the data ran out.
std::string NextFoldedPiece(std::string_view data, std::string_view delim,
                            const TCharSet& breakChars, int maxLen, const TCharSet& quoteChars,
                            int& pos);

// Folds a header line at 76 characters after tab, blank, ",", ";", ">" or
// "]", and adds the trimmed lines to `list`, each after the first prefixed
// with a tab.
void FoldHeaderToList(std::vector<std::string>& list, std::string_view header);

// The same folding with the caller's break characters and length, joined into
// one text by carriage return, line feed and tab.
std::string FoldHeaderText(std::string_view header, const TCharSet& breakChars, int maxLen);
