/*
 * Encodes and decodes Base64, writes header text as encoded words in B or Q form, folds long
 * header lines and picks a content type from a file extension. The functions that work piece by
 * piece share a convention: pos is a 1-based position that the caller keeps between calls and that
 * lies beyond the text when all is consumed. The Q form is built from QuotedPrintableChunk and the
 * Base64 encoders from EncodeGroup, while both header folders loop over NextFoldedPiece. Text is
 * treated as bytes, and case is ignored for ASCII letters only.
 */
#include "cdnet/netmimeutils.h"

#include <algorithm>
#include <climits>

namespace {

constexpr char kBase64Alphabet[] =
    "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
// Just above the six-bit values 0 to 63, so padding cannot be confused with data.
constexpr int kBase64Pad = 64;
constexpr int kNotBase64 = -1;
constexpr char kHexDigits[] = "0123456789ABCDEF";
// The same sequence that FoldHeaderText puts between lines, so a header already folded this way is
// split at its old folds first.
constexpr std::string_view kFoldDelimiter = "\r\n\t";

// The four Base64 characters of one to three bytes, "=" for the missing ones.
std::string EncodeGroup(const unsigned char* bytes, std::size_t count) {
    // count must be 1 to 3, as the first byte is read unconditionally. The single byte "M" (77)
    // gives 77 >> 2 = 19, "T", and (77 & 3) << 4 = 16, "Q", hence "TQ==".
    const unsigned b0 = bytes[0];
    const unsigned b1 = count > 1 ? bytes[1] : 0;
    const unsigned b2 = count > 2 ? bytes[2] : 0;
    std::string group(4, '=');
    group[0] = kBase64Alphabet[b0 >> 2];
    group[1] = kBase64Alphabet[((b0 & 3) << 4) | (b1 >> 4)];
    if (count > 1) group[2] = kBase64Alphabet[((b1 & 15) << 2) | (b2 >> 6)];
    if (count > 2) group[3] = kBase64Alphabet[b2 & 63];
    return group;
}

int Base64Value(char ch) {
    if (ch >= 'A' && ch <= 'Z') return ch - 'A';
    if (ch >= 'a' && ch <= 'z') return ch - 'a' + 26;
    if (ch >= '0' && ch <= '9') return ch - '0' + 52;
    if (ch == '+') return 62;
    if (ch == '/') return 63;
    if (ch == '=') return kBase64Pad;
    return kNotBase64;
}


char LowerAscii(char ch) {
    return ch >= 'A' && ch <= 'Z' ? static_cast<char>(ch - 'A' + 'a') : ch;
}

bool SameTextAscii(std::string_view a, std::string_view b) {
    if (a.size() != b.size()) return false;
    for (std::size_t i = 0; i < a.size(); ++i)
        if (LowerAscii(a[i]) != LowerAscii(b[i])) return false;
    return true;
}

// Without the leading and trailing bytes up to " " (controls and blanks).
std::string Trim(std::string_view text) {
    while (!text.empty() && static_cast<unsigned char>(text.front()) <= ' ') text.remove_prefix(1);
    while (!text.empty() && static_cast<unsigned char>(text.back()) <= ' ') text.remove_suffix(1);
    return std::string(text);
}

// The bytes from 1-based position `first` on, at most `count` of them; empty
// when `first` lies beyond the text.
std::string_view Copy(std::string_view text, int first, std::size_t count = std::string_view::npos) {
    // Needed because substr throws for a start beyond the end; a count that is too large it
    // shortens itself.
    if (first < 1 || static_cast<std::size_t>(first) > text.size()) return {};
    return text.substr(static_cast<std::size_t>(first) - 1, count);
}

}  // namespace

TCharSet CharSetOf(std::string_view chars) {
    TCharSet set;
    // The cast keeps bytes above 127 from becoming negative, and so invalid, indexes.
    for (char ch : chars) set.set(static_cast<unsigned char>(ch));
    return set;
}

std::string ContentTypeOfFile(const std::wstring& fileName) {
    // Searching for separators together with the dot confines the extension to the last path part:
    // in "a.b\file" the backslash is found, so there is no extension.
    const auto dot = fileName.find_last_of(L".\\/:");
    std::string ext;
    if (dot != std::wstring::npos && fileName[dot] == L'.') {
        // The known extensions are ASCII; any other character makes the
        // extension unknown.
        for (wchar_t ch : fileName.substr(dot + 1))
            ext += ch < 128 ? LowerAscii(static_cast<char>(ch)) : '?';
    }
    if (ext == "htm" || ext == "html") return "text/html";
    if (ext == "gif") return "image/gif";
    if (ext == "bmp") return "image/bmp";
    if (ext == "jpg" || ext == "jpeg") return "image/jpeg";
    if (ext == "txt") return "text/plain";
    return "application/octet-stream";
}

std::string EncodeBase64(std::string_view text) {
    std::string output;
    // Four characters for each started group of three bytes: 4 bytes give (4 + 2) / 3 * 4 = 8.
    output.reserve((text.size() + 2) / 3 * 4);
    const auto* bytes = reinterpret_cast<const unsigned char*>(text.data());
    for (std::size_t i = 0; i < text.size(); i += 3)
        output += EncodeGroup(bytes + i, std::min<std::size_t>(3, text.size() - i));
    return output;
}

// Appends whole groups until output, including what it held on entry, has at least maxLen
// characters. It can therefore overshoot by up to three: an empty output and maxLen 10 yield 12
// characters if the text suffices. With maxLen 0 or less nothing is added.
void ChunkToBase64(std::string_view text, int maxLen, int& pos, std::string& output) {
    const auto* bytes = reinterpret_cast<const unsigned char*>(text.data());
    if (pos < 1) pos = 1;
    while (static_cast<std::size_t>(pos) <= text.size() &&
           output.size() < static_cast<std::size_t>(std::max(maxLen, 0))) {
        const std::size_t index = static_cast<std::size_t>(pos) - 1;
        output += EncodeGroup(bytes + index, std::min<std::size_t>(3, text.size() - index));
        pos += 3;
    }
}

std::string StreamLineToBase64(TNetByteReader& stream, bool& more) {
    // 18 groups, that is 54 bytes of input per line.
    constexpr std::size_t kLineLength = 72;
    std::string line;
    more = false;
    while (line.size() < kLineLength) {
        unsigned char group[3];
        const std::size_t count = std::min<std::size_t>(stream.Read(group, 3), 3);
        // A read of fewer than 3 bytes counts as the end of the stream. When the data ends exactly
        // with a full line, more is still true, and the next call returns an empty line with more
        // false.
        more = count == 3;
        if (count == 0) break;
        line += EncodeGroup(group, count);
        if (count < 3) break;
    }
    return line;
}

// Stops without an error at the first group that is incomplete or malformed and returns what was
// decoded up to there. Line breaks are skipped only between groups; one inside a group makes that
// group malformed.
std::string DecodeBase64(std::string_view text) {
    std::string output;
    std::size_t i = 0;
    while (i < text.size()) {
        if (text[i] == '\r' || text[i] == '\n') {
            ++i;
            continue;
        }
        if (text.size() - i < 4) break;  // a short tail is not a group
        int value[4];
        for (int k = 0; k < 4; ++k) value[k] = Base64Value(text[i + k]);
        // Padding is accepted only in the third and fourth places, since one byte already needs
        // two characters.
        if (value[0] == kNotBase64 || value[1] == kNotBase64 || value[2] == kNotBase64 ||
            value[3] == kNotBase64 || value[0] == kBase64Pad || value[1] == kBase64Pad)
            break;
        i += 4;

        // For "TWE=" the values are 19, 22, 4 and the pad: (19 << 2) | 1 = 77, "M", then (6 << 4)
        // | 1 = 97, "a".
        output += static_cast<char>((value[0] << 2) | ((value[1] & 0x30) >> 4));
        // Padding ends the group, not the text, so "TQ==TWE=" decodes to "MMa".
        if (value[2] == kBase64Pad) continue;
        output += static_cast<char>(((value[1] & 15) << 4) | ((value[2] & 0x3C) >> 2));
        if (value[3] == kBase64Pad) continue;
        output += static_cast<char>(((value[2] & 3) << 6) | value[3]);
    }
    return output;
}

// Tab, LF, CR and the codes 32 to 126 may stay as they are; an empty text needs no encoding.
bool TextNeedsEncoding(std::string_view text) {
    for (char ch : text) {
        const auto code = static_cast<unsigned char>(ch);
        if (code != 9 && code != 10 && code != 13 && (code < 32 || code > 126)) return true;
    }
    return false;
}

std::string HdrEncodeInLine(std::string_view input, const TCharSet& specials, char encType,
                            std::string_view charSet, int maxCol, bool doFold) {
    // Leaves some room for text beside the prefix when lines are folded.
    if (doFold && maxCol < 25) maxCol = 25;
    if (charSet.size() < 4)
        throw ENetException("Function 'HdrEncodeInLine', invalid CharSet: " + std::string(charSet));
    if (encType != 'B' && encType != 'Q')
        throw ENetException(std::string("Function 'HdrEncodeInLine', invalid EncType: ") + encType);

    std::string prefix = "=?";
    for (char ch : charSet) prefix += LowerAscii(ch);
    prefix += '?';
    prefix += encType;
    prefix += '?';
    const int prefixLength = static_cast<int>(prefix.size());

    if (encType == 'Q') {
        // These characters have a meaning inside an encoded word. The blank is listed so that it
        // fails the plain-character test in QuotedPrintableChunk and reaches the branch that
        // writes "_".
        const TCharSet qSpecials = specials | CharSetOf(" =?_");
        // With maxCol 76 and the prefix "=?utf-8?Q?" of 10 characters, 64 remain. A long prefix
        // can make this negative; each chunk then still takes one input character.
        const int chunkLength = maxCol - prefixLength - 2;
        int pos = 1;
        auto nextChunk = [&] {
            std::string chunk = QuotedPrintableChunk(input, chunkLength, qSpecials, true, pos, doFold);
            // A closing "=" is only the mark of a cut chunk, which has no place in an encoded
            // word. An equals sign from the input appears as "=3D", so no data is lost.
            if (!chunk.empty() && chunk.back() == '=') chunk.pop_back();
            return chunk;
        };
        const std::string first = nextChunk();
        // Happens only for empty input, which gives an empty result here; the B form returns a
        // word without content.
        if (first.empty()) return {};
        std::string result = prefix + first + "?=";
        while (static_cast<std::size_t>(pos) <= input.size()) {
            const std::string chunk = nextChunk();
            if (!chunk.empty()) result += "\r\n\t" + prefix + chunk + "?=";
        }
        return result;
    }

    std::string result = prefix;
    // A line's length counts the word's prefix and "?=", and on every line
    // after the first the tab that begins it.
    const int firstLineEmpty = prefixLength + 2, nextLineEmpty = prefixLength + 3;
    int lineLength = firstLineEmpty, emptyLength = firstLineEmpty;
    const auto* bytes = reinterpret_cast<const unsigned char*>(input.data());
    // With maxCol 76 and a 10-character prefix the first line starts at 12 and takes 16 groups,
    // reaching exactly 76. Later lines start at 13 and take 15 groups, reaching 73.
    for (std::size_t i = 0; i < input.size(); i += 3) {
        // A word holds at least one group, however long the prefix.
        if (doFold && maxCol < lineLength + 4 && lineLength > emptyLength) {
            result += "?=\r\n\t" + prefix;
            lineLength = emptyLength = nextLineEmpty;
        }
        result += EncodeGroup(bytes + i, std::min<std::size_t>(3, input.size() - i));
        lineLength += 4;
    }
    return result + "?=";
}

// Encodes from pos on and leaves pos at the first character not taken. When doFold is set and the
// limit is reached, the chunk ends in "="; a chunk that reaches the end of the input has no such
// mark.
std::string QuotedPrintableChunk(std::string_view input, int maxLen, const TCharSet& specials,
                                 bool spaceToUnderscore, int& pos, bool doFold) {
    std::string output;
    if (pos < 1) pos = 1;
    while (static_cast<std::size_t>(pos) <= input.size()) {
        const auto ch = static_cast<unsigned char>(input[static_cast<std::size_t>(pos) - 1]);
        // The 1-based position the next character would take. An empty chunk
        // takes its character whatever the limit, so that a caller that loops
        // over chunks always gets on.
        const int next = static_cast<int>(output.size()) + 1;
        const bool limited = doFold && !output.empty();
        if (ch >= ' ' && ch <= '~' && !specials[ch] && ch != '=') {
            // Keeps the last column for the "=" mark: with maxLen 10 a chunk holds at most 9 plain
            // characters and the mark.
            if (limited && next >= maxLen) return output + '=';
            output += static_cast<char>(ch);
        } else if (ch == ' ' && spaceToUnderscore) {
            if (limited && next >= maxLen) return output + '=';
            output += '_';
        } else {
            // A coded byte takes three columns, so it must start two columns earlier; it is never
            // split between chunks.
            if (limited && next >= maxLen - 2) return output + '=';
            output += '=';
            output += kHexDigits[ch >> 4];
            output += kHexDigits[ch & 15];
        }
        ++pos;
    }
    return output;
}

// Returns the text from pos to the next delimiter, which is removed, or, once maxLen bytes have
// been scanned, to the last break character, which is kept. With maxLen 5 and the blank as break,
// "aaa bbb ccc" gives "aaa ", "bbb " and "ccc". If no break occurs within maxLen, the piece runs
// on to the next one and becomes longer.
std::string NextFoldedPiece(std::string_view data, std::string_view delim,
                            const TCharSet& breakChars, int maxLen, const TCharSet& quoteChars,
                            int& pos) {
    const int length = static_cast<int>(data.size());
    if (pos < 1) pos = 1;
    const int start = pos;
    int count = 1;
    int lastBreak = 0;
    bool quoteOpen = false;
    unsigned char quoteChar = 0;
    bool delimFound = false;

    while (pos <= length) {
        const auto ch = static_cast<unsigned char>(data[static_cast<std::size_t>(pos) - 1]);
        // Steps over both bytes of a double-byte character, so that its second byte is not taken
        // for a break, quote or delimiter.
        if (IsAnsiLeadByte(ch)) {
            pos += 2;
            count += 2;
        } else {
            if (!delim.empty() && ch == static_cast<unsigned char>(delim[0]) && !quoteOpen &&
                SameTextAscii(Copy(data, pos, delim.size()), delim)) {
                delimFound = true;
                pos += static_cast<int>(delim.size()) - 1;
                // Points at the delimiter's last byte, so the piece first includes the delimiter
                // and the next call starts right after it.
                lastBreak = pos;
            } else if (breakChars[ch]) {
                if (!quoteOpen) lastBreak = pos;
            } else if (quoteChars[ch]) {
                if (!quoteOpen) {
                    quoteOpen = true;
                    quoteChar = ch;
                } else if (ch == quoteChar) {
                    quoteOpen = false;
                }
            }
            ++pos;
            ++count;
        }
        // Nothing is cut inside quotes; if a quote is never closed, the rest of the text comes
        // back as one piece.
        if (quoteOpen) continue;
        // A break at the very first position does not count, as it would give a piece of one
        // character.
        if (delimFound || (count > maxLen && lastBreak > start)) {
            std::string piece(Copy(data, start, static_cast<std::size_t>(lastBreak - start + 1)));
            if (delimFound) piece.resize(piece.size() - std::min(piece.size(), delim.size()));
            pos = lastBreak + 1;
            return piece;
        }
    }
    // Beyond any text length, so the callers' loops end.
    pos = INT_MAX;
    return std::string(Copy(data, start));
}

// Appends to list without clearing it; an empty header adds nothing. Quote characters are not
// passed, so a break inside quotes counts too. Trim drops a blank left at a cut, while a comma or
// semicolon stays at the line's end.
void FoldHeaderToList(std::vector<std::string>& list, std::string_view header) {
    const TCharSet breakChars = CharSetOf("\t ,;>]");
    int pos = 1;
    bool first = true;
    while (pos <= static_cast<int>(header.size())) {
        const std::string piece = Trim(NextFoldedPiece(header, kFoldDelimiter, breakChars, 76, {}, pos));
        list.push_back(first ? piece : "\t" + piece);
        first = false;
    }
}

// Same walk as FoldHeaderToList, but into one string and with the caller's breaks and limit. The
// tab put before later lines is not counted in maxLen.
std::string FoldHeaderText(std::string_view header, const TCharSet& breakChars, int maxLen) {
    std::string result;
    int pos = 1;
    bool first = true;
    while (pos <= static_cast<int>(header.size())) {
        const std::string piece = Trim(NextFoldedPiece(header, kFoldDelimiter, breakChars, maxLen, {}, pos));
        result += first ? piece : "\r\n\t" + piece;
        first = false;
    }
    return result;
}
