// Base64, encoded header words, quoted-printable chunks, header folding,
// content types and the encoding test.
#include "cdnet/netmimeutils.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <climits>

namespace {

// Reads a byte string, at most `maxRead` bytes per call.
class TStringReader : public TNetByteReader {
public:
    // The default sets no cap. A small maxRead imitates a stream that returns less than it was
    // asked for although more data follows.
    explicit TStringReader(std::string data, std::size_t maxRead = SIZE_MAX)
        : FData(std::move(data)), FMaxRead(maxRead) {}
    std::size_t Read(void* buffer, std::size_t count) override {
        // The third term is what is left. It cannot wrap, because FPos grows by at most that
        // amount, and at the end it makes Read return 0.
        const std::size_t n = std::min({count, FMaxRead, FData.size() - FPos});
        std::copy_n(FData.data() + FPos, n, static_cast<char*>(buffer));
        FPos += n;
        return n;
    }

private:
    std::string FData;
    std::size_t FMaxRead;
    std::size_t FPos = 0;
};

// 256 bytes are 85 groups of three and one byte over, so encoding this string also goes through
// the "==" padding.
std::string AllByteValues() {
    std::string bytes;
    for (int i = 0; i < 256; ++i) bytes += static_cast<char>(i);
    return bytes;
}

// The seven texts grow by one byte each and so pass through the three possible remainders twice:
// "f" needs two padding signs, "fo" one and "foo" none.
TEST(Base64, PublishedVectorsEncodeAndDecode) {
    const std::pair<const char*, const char*> vectors[] = {
        {"", ""},         {"f", "Zg=="},         {"fo", "Zm8="},        {"foo", "Zm9v"},
        {"foob", "Zm9vYg=="}, {"fooba", "Zm9vYmE="}, {"foobar", "Zm9vYmFy"},
    };
    for (auto [plain, encoded] : vectors) {
        EXPECT_EQ(EncodeBase64(plain), encoded) << plain;
        EXPECT_EQ(DecodeBase64(encoded), plain) << encoded;
    }
    const std::string bytes = AllByteValues();
    EXPECT_EQ(DecodeBase64(EncodeBase64(bytes)), bytes);
}

// The decoder works in groups of four characters and skips CR and LF where a group would begin.
// Padding ends the output of its own group, not the decoding: "Zg==" gives "f", and the next group
// "Zm8=" still adds "fo".
TEST(Base64, DecodeSkipsLineBreaksBetweenGroupsAndGoesOnAfterPadding) {
    EXPECT_EQ(DecodeBase64("Zm9v\r\nYmFy\r\n"), "foobar");
    EXPECT_EQ(DecodeBase64("\nZm9v\n\rYmFy"), "foobar");
    EXPECT_EQ(DecodeBase64("Zg==Zm8="), "ffo");
    EXPECT_EQ(DecodeBase64("Zg=A"), "f") << "a group's output stops at its first \"=\"";
}

// Bad input raises no error. Decoding stops at the first group that is short or holds a wrong
// character, and what came before it is returned, so a caller cannot tell from the result alone
// that something was cut off.
TEST(Base64, MalformedInputKeepsTheWholeGroupsBeforeIt) {
    const std::pair<const char*, const char*> cases[] = {
        {"Zm9vYg", "foo"},       // a short tail is not decoded
        {"Zm9", ""},             {"Z", ""},
        {"Zm9v!mFy", "foo"},     // a character outside the alphabet
        {"Zm9v Ym Fy", "foo"},   // blanks are outside the alphabet too
        {"Zm\r\n9v", ""},        // a line break inside a group
        {"=m9vYmFy", ""},        // padding in the first two places
        {"Z=9vYmFy", ""},
        {"Zm9v\xc3\xa9mFy", "foo"},
    };
    for (auto [encoded, expected] : cases) EXPECT_EQ(DecodeBase64(encoded), expected) << encoded;

    // The text ends where its view ends, even when more Base64 follows in
    // memory: a short tail must not be completed from beyond its end.
    const std::string buffer = "Zm9vYmFy";
    EXPECT_EQ(DecodeBase64(std::string_view(buffer).substr(0, 6)), "foo");
}

// The position counts from 1 and is moved on by the call, so a caller can encode a long text bit
// by bit. A limit of 8 takes two groups, "foobar", and leaves the position at 7.
TEST(Base64, ChunksAppendWholeGroupsUntilTheLimit) {
    std::string output;
    int pos = 1;
    ChunkToBase64("foobarfoob", 8, pos, output);
    EXPECT_EQ(output, "Zm9vYmFy");
    EXPECT_EQ(pos, 7);
    output.clear();
    // The second call takes "foo" and then the single "b". The position moves by three for the
    // short group too, from 7 over 10 to 13, which lies past the ten characters and marks the end.
    ChunkToBase64("foobarfoob", 8, pos, output);
    EXPECT_EQ(output, "Zm9vYg==");
    EXPECT_EQ(pos, 13);

    // Output is not cleared, and the last group may pass the limit.
    output = "abc";
    pos = 1;
    // The limit is compared with the whole length of output, the old "abc" included, and before a
    // group is added: lengths 3 and 7 are below 8, so two groups are added and the result has 11
    // characters.
    ChunkToBase64("foobarfoob", 8, pos, output);
    EXPECT_EQ(output, "abcZm9vYmFy");
    EXPECT_EQ(pos, 7);
}

// 54 bytes are 18 groups and give a line of 72 characters. The function learns that the stream has
// ended from a short read, so after an exactly full line it still reports more.
TEST(Base64, StreamLinesHoldFiftyFourBytes) {
    const std::string bytes = AllByteValues();
    {
        TStringReader reader(bytes.substr(0, 54));
        bool more = false;
        EXPECT_EQ(StreamLineToBase64(reader, more), EncodeBase64(bytes.substr(0, 54)));
        EXPECT_TRUE(more);
        EXPECT_EQ(StreamLineToBase64(reader, more), "");
        EXPECT_FALSE(more) << "a stream ending at a line's end gives one empty line";
    }
    {
        // 54 bytes fill the first line; the two left over make a short, padded group, which ends
        // the second line and sets more to false.
        TStringReader reader(bytes.substr(0, 56));
        bool more = false;
        EXPECT_EQ(StreamLineToBase64(reader, more).size(), 72u);
        EXPECT_TRUE(more);
        EXPECT_EQ(StreamLineToBase64(reader, more), EncodeBase64(bytes.substr(54, 2)));
        EXPECT_FALSE(more);
    }
    {
        // A read of fewer than three bytes ends the line.
        TStringReader reader("foobar", 2);
        // Started as true, so that the false checked below must come from the call. The first read
        // returns "fo", and that is encoded as the last group although "obar" has not been read.
        bool more = true;
        EXPECT_EQ(StreamLineToBase64(reader, more), "Zm8=");
        EXPECT_FALSE(more);
    }
}

TEST(TextNeedsEncoding, OnlyPrintableAsciiTabsAndLineBreaksPass) {
    EXPECT_FALSE(TextNeedsEncoding(""));
    EXPECT_FALSE(TextNeedsEncoding("Plain text ~ with\ttab\r\nand breaks"));
    using namespace std::string_literals;
    // The s suffix keeps the zero byte inside the fourth text; as a plain C string it would end
    // there as "nul", which needs no encoding.
    for (const std::string& text : {"caf\xe9"s, "del\x7f"s, "bell\x07"s, "nul\0x"s, "\x1b[0m"s, "\x80"s})
        EXPECT_TRUE(TextNeedsEncoding(text)) << text;
}

// The extension is looked for in the last part of the path, so the dot in "C:\dir.txt\file" does
// not count. A missing, empty or unknown extension gives the general binary type.
TEST(ContentTypeOfFile, ByExtensionIgnoringCase) {
    const std::pair<const wchar_t*, const char*> cases[] = {
        {L"index.htm", "text/html"},
        {L"C:\\site\\Page.HTML", "text/html"},
        {L"logo.gif", "image/gif"},
        {L"shot.Bmp", "image/bmp"},
        {L"photo.JPG", "image/jpeg"},
        {L"photo.jpeg", "image/jpeg"},
        {L"notes.txt", "text/plain"},
        {L"archive.zip", "application/octet-stream"},
        {L"README", "application/octet-stream"},
        {L"C:\\dir.txt\\file", "application/octet-stream"},
        {L"name.", "application/octet-stream"},
        {L"\u00e9t\u00e9.txt", "text/plain"},
    };
    for (auto [name, type] : cases) EXPECT_EQ(ContentTypeOfFile(name), type);
}

// In the Q coding a blank becomes "_", and therefore "_", "=" and "?" must be written as
// hexadecimal codes to keep their own meaning. The specials add further characters to encode, here
// the parentheses. The set name is written in lower case. An empty text gives nothing with Q but
// an empty word with B.
TEST(HdrEncodeInLine, EncodesWholeWordsWithoutFolding) {
    const TCharSet none;
    struct Case {
        const char* input;
        TCharSet specials;
        char encType;
        const char* charSet;
        const char* expected;
    };
    const Case cases[] = {
        {"Hello World", none, 'Q', "ISO-8859-1", "=?iso-8859-1?Q?Hello_World?="},
        {"a_b=c?d", none, 'Q', "iso-8859-1", "=?iso-8859-1?Q?a=5Fb=3Dc=3Fd?="},
        {"x(y)", CharSetOf("()"), 'Q', "iso-8859-1", "=?iso-8859-1?Q?x=28y=29?="},
        {"caf\xe9\tbar", none, 'Q', "iso-8859-1", "=?iso-8859-1?Q?caf=E9=09bar?="},
        {"", none, 'Q', "iso-8859-1", ""},
        {"Hello", none, 'B', "UTF-8", "=?utf-8?B?SGVsbG8=?="},
        {"", none, 'B', "UTF-8", "=?utf-8?B?" "?="},
    };
    for (const Case& c : cases)
        EXPECT_EQ(HdrEncodeInLine(c.input, c.specials, c.encType, c.charSet, 76, false), c.expected)
            << c.input;
}

// The 7 comes from 25 columns less the prefix of 15, less 2 for the closing "?=" and less 1 for
// the tab of a continuation line. Twenty letters are therefore cut into 7, 7 and 6. In the second
// case five letters and "=E9" would take 8, so the whole code moves to the next word.
TEST(HdrEncodeInLine, FoldsIntoWordsWithinTheColumnLimit) {
    // A limit below 25 counts as 25: a 15-character prefix leaves 7
    // characters per word.
    EXPECT_EQ(HdrEncodeInLine(std::string(20, 'a'), {}, 'Q', "iso-8859-1", 10, true),
              "=?iso-8859-1?Q?aaaaaaa?=\r\n\t"
              "=?iso-8859-1?Q?aaaaaaa?=\r\n\t"
              "=?iso-8859-1?Q?aaaaaa?=");
    // An encoded character is not split over two words.
    EXPECT_EQ(HdrEncodeInLine("aaaaa\xe9\xe9", {}, 'Q', "iso-8859-1", 25, true),
              "=?iso-8859-1?Q?aaaaa?=\r\n\t=?iso-8859-1?Q?=E9=E9?=");
    // Three Base64 groups fit in 25 columns after "=?utf-8?B?".
    EXPECT_EQ(HdrEncodeInLine("abcdefghijkl", {}, 'B', "UTF-8", 25, true),
              "=?utf-8?B?YWJjZGVmZ2hp?=\r\n\t=?utf-8?B?amts?=");
}

// The prefix has 20 characters, which leaves 25 - 20 - 2 - 1 = 2, while "=E9" needs 3. Progress
// goes before the limit here: the line with "=E9" is 26 columns long with its tab. Without this
// rule the loop could not get past the character.
TEST(HdrEncodeInLine, FoldingAlwaysGetsOnWithALongCharSet) {
    // Here a word has room for only two characters, less than one encoded
    // character needs: every character still comes out, one word each.
    EXPECT_EQ(HdrEncodeInLine("a\xe9z", {}, 'Q', "x-private-chars", 25, true),
              "=?x-private-chars?Q?a?=\r\n\t=?x-private-chars?Q?=E9?=\r\n\t=?x-private-chars?Q?z?=");
}

TEST(HdrEncodeInLine, ContinuationLinesCountTheirTab) {
    // Every line, the tab before a continuation word included, stays within
    // the limit, for either coding and prefixes of several lengths.
    for (const char* charSet : {"UTF-8", "utf-16", "x-chars", "iso-8859-15", "windows-1252"}) {
        for (char encType : {'B', 'Q'}) {
            // Base64 grows in steps of four columns, so four limits in a row, 25 to 28, meet every
            // remainder of the room left for a word.
            for (int maxCol : {25, 26, 27, 28, 40}) {
                const std::string folded =
                    HdrEncodeInLine(std::string(100, '\xe9') + "abc", {}, encType, charSet, maxCol, true);
                std::size_t start = 0, lines = 0;
                for (;;) {
                    const std::size_t end = folded.find("\r\n", start);
                    // On the last line end is npos; the count is then very large, and substr cuts
                    // it down to the rest of the text. That line must be measured before the loop
                    // breaks.
                    const std::string line = folded.substr(start, end - start);
                    EXPECT_LE(line.size(), std::size_t(maxCol))
                        << charSet << " " << encType << " " << maxCol << ": \"" << line << "\"";
                    ++lines;
                    if (end == std::string::npos) break;
                    start = end + 2;
                }
                // Shows that the text was really folded, so that the loop had continuation lines
                // to measure.
                EXPECT_GT(lines, 3u);
            }
        }
    }
    // A 6-character set name leaves 25 columns three Base64 groups on the
    // first line and two on each line after it.
    EXPECT_EQ(HdrEncodeInLine("abcdefghijklmnop", {}, 'B', "utf-16", 25, true),
              "=?utf-16?B?YWJjZGVmZ2hp?=\r\n\t=?utf-16?B?amtsbW5v?=\r\n\t=?utf-16?B?cA==?=");
}

// Both arguments are checked before any result is returned. The coding letter is case-sensitive:
// 'Q' is accepted and 'q' is not.
TEST(HdrEncodeInLine, RejectsBadCharSetAndEncType) {
    // Turns the outcome into a string, so that a call which raises nothing fails the comparison
    // with "no exception" instead of passing unseen.
    auto messageOf = [](char encType, const char* charSet) {
        try {
            HdrEncodeInLine("x", {}, encType, charSet, 76, false);
        } catch (const ENetException& error) {
            return std::string(error.what());
        }
        return std::string("no exception");
    };
    EXPECT_EQ(messageOf('Q', "abc"), "Function 'HdrEncodeInLine', invalid CharSet: abc");
    EXPECT_EQ(messageOf('X', "utf-8"), "Function 'HdrEncodeInLine', invalid EncType: X");
    EXPECT_EQ(messageOf('q', "utf-8"), "Function 'HdrEncodeInLine', invalid EncType: q");
}

// The position counts from 1 and ends at the first character not yet encoded. When folding, the
// line with its final "=" may have maxLen characters, so nine letters and "=" fill a limit of 10.
// Without folding the limit is ignored, as the 15 characters of the fourth row show.
TEST(QuotedPrintableChunk, SoftBreaksBeforeTheLimit) {
    struct Case {
        const char* input;
        int maxLen;
        bool doFold;
        const char* expected;
        int posAfter;
    };
    // The same position 8 means two things in the second and third rows: in the second the byte
    // 0xFF is still to come, in the third the seven characters are used up.
    const Case cases[] = {
        {"abcdefghijkl", 10, true, "abcdefghi=", 10},
        {"abcdefg\xff", 10, true, "abcdefg=", 8},  // "=FF" would reach the limit
        {"abcdef\xff", 10, true, "abcdef=FF", 8},  // just fits; the input ends without "="
        {"abcdefghijkl\xff", 10, false, "abcdefghijkl=FF", 14},
        {"a b=c", 76, true, "a b=3Dc", 6},
    };
    for (const Case& c : cases) {
        int pos = 1;
        EXPECT_EQ(QuotedPrintableChunk(c.input, c.maxLen, {}, false, pos, c.doFold), c.expected) << c.input;
        EXPECT_EQ(pos, c.posAfter) << c.input;
    }
    // With the fourth argument true a blank is written as "_", even though the specials name it.
    int pos = 1;
    EXPECT_EQ(QuotedPrintableChunk("a b", 76, CharSetOf(" "), true, pos, true), "a_b");
}

// The limit is a wish, not a bound: a piece is cut behind a break character once it is long
// enough, and a text without one comes back whole. The position is set to INT_MAX when the data is
// used up, which is the sign for the caller's loop to stop.
TEST(NextFoldedPiece, CutsOnlyAfterBreakCharactersOutsideQuotes) {
    const TCharSet blank = CharSetOf(" ");
    {
        const std::string word(100, 'w');
        int pos = 1;
        EXPECT_EQ(NextFoldedPiece(word, "\r\n\t", blank, 76, {}, pos), word);
        EXPECT_EQ(pos, INT_MAX);
    }
    {
        const std::string data = "a \"b c d\" e";
        int pos = 1;
        EXPECT_EQ(NextFoldedPiece(data, "\r\n\t", blank, 3, CharSetOf("\""), pos), "a ");
        // The quoted part makes this piece eight characters long with a limit of 3, because the
        // blanks between the quotes are no places to cut.
        EXPECT_EQ(NextFoldedPiece(data, "\r\n\t", blank, 3, CharSetOf("\""), pos), "\"b c d\" ");
        EXPECT_EQ(NextFoldedPiece(data, "\r\n\t", blank, 3, CharSetOf("\""), pos), "e");
        EXPECT_EQ(pos, INT_MAX);
    }
    {
        // A line break already in the data ends the piece early. Its three characters, at
        // positions 4 to 6, belong to neither piece, so the next one starts at 7 and the fold is
        // not doubled.
        int pos = 1;
        EXPECT_EQ(NextFoldedPiece("abc\r\n\tdef", "\r\n\t", blank, 76, {}, pos), "abc");
        EXPECT_EQ(pos, 7);
        EXPECT_EQ(NextFoldedPiece("abc\r\n\tdef", "\r\n\t", blank, 76, {}, pos), "def");
    }
}

// The blank at which a line is cut does not stay at its end: "one two " becomes "one two", and the
// tab opens the next line.
TEST(FoldHeader, FoldsLongHeadersIntoTabbedLines) {
    EXPECT_EQ(FoldHeaderText("one two three four", CharSetOf(" "), 8), "one two\r\n\tthree\r\n\tfour");
    EXPECT_EQ(FoldHeaderText("short", CharSetOf(" "), 76), "short");

    std::string subject = "Subject:";
    // The header grows to 8 + 20 * 5 = 108 characters, too long for one line.
    for (int i = 0; i < 20; ++i) subject += " word";
    // The line already in the list must stay; the folded lines are added behind it, which makes
    // three.
    std::vector<std::string> lines = {"To: someone"};
    FoldHeaderToList(lines, subject);
    ASSERT_EQ(lines.size(), 3u);
    EXPECT_EQ(lines[1], "Subject: word word word word word word word word word word word word word");
    EXPECT_EQ(lines[2], "\tword word word word word word word");

    // Breaks after ",", ";", ">" and "]" too, and an existing fold is kept.
    lines.clear();
    std::string to = "To: ";
    // Each address takes 23 characters with its comma, so three of them and "To: " make 73 and a
    // fourth would make 96. There is no blank after a comma, so the cut has to come right behind
    // the comma itself.
    for (int i = 0; i < 6; ++i) to += "<mailbox" + std::to_string(i) + "@example.org>,";
    FoldHeaderToList(lines, to + "\r\n\t<last@example.org>");
    ASSERT_EQ(lines.size(), 3u);
    EXPECT_EQ(lines[0], "To: <mailbox0@example.org>,<mailbox1@example.org>,<mailbox2@example.org>,");
    EXPECT_EQ(lines[1], "\t<mailbox3@example.org>,<mailbox4@example.org>,<mailbox5@example.org>,");
    EXPECT_EQ(lines[2], "\t<last@example.org>");
}

}  // namespace
