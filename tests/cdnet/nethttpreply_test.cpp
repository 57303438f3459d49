// The reply pieces the HTTP client reads: status lines, header lines and
// Content-Length values, lines cut at LF, the chunked-body decoder (split
// anywhere, sizes that overflow, leading zeros), the date of
// If-Modified-Since and the document name of a path.
#include "cdnet/nethttpreply.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// ParseStatusLine reports two separate results. Valid says that the line opens as an HTTP/1.0 or
// HTTP/1.1 reply, and HasStatus says that a three-digit code was found as well. "HTTP/1.0 2x0 OK"
// is therefore valid with no status, and a caller must test HasStatus before it uses StatusCode,
// which is then 0. A line that is not valid leaves the version empty too.
TEST(HttpStatusLine, TableOfLines) {
    struct Case {
        const char* line;
        bool valid, hasStatus;
        const char* version;
        int status;
        const char* reason;
    } cases[] = {
        {"HTTP/1.0 200 OK", true, true, "1.0", 200, "OK"},
        {"HTTP/1.1 404 Not Found", true, true, "1.1", 404, "Not Found"},
        {"HTTP/1.1 100", true, true, "1.1", 100, ""},
        // The code is taken from the first digit at or after the tenth
        // character.
        {"HTTP/1.0   301 Moved", true, true, "1.0", 301, "Moved"},
        {"HTTP/1.0 2x0 OK", true, false, "1.0", 0, ""},
        {"HTTP/1.0 20", true, false, "1.0", 0, ""},
        {"HTTP/1.0", true, false, "1.0", 0, ""},
        {"HTTP/1.0 abc", true, false, "1.0", 0, ""},
        {"HTTP/2.0 200 OK", false, false, "", 0, ""},
        {"<HTML>", false, false, "", 0, ""},
        {"", false, false, "", 0, ""},
    };
    for (const Case& c : cases) {
        const THttpStatusLine s = ParseStatusLine(c.line);
        EXPECT_EQ(s.Valid, c.valid) << c.line;
        EXPECT_EQ(s.HasStatus, c.hasStatus) << c.line;
        EXPECT_EQ(s.Version, c.version) << c.line;
        EXPECT_EQ(s.StatusCode, c.status) << c.line;
        EXPECT_EQ(s.ReasonPhrase, c.reason) << c.line;
    }
}

// The name is lowered so that callers can compare it with a fixed spelling, while the value keeps
// its case and loses just the blanks after the colon. A colon with nothing behind it still makes a
// header, with an empty value.
TEST(HttpHeaderLine, NameInLowerCaseAndValueAfterBlanks) {
    std::string name, value;
    ASSERT_TRUE(SplitHeaderLine("Content-Type:   Text/HTML", name, value));
    EXPECT_EQ(name, "content-type");
    EXPECT_EQ(value, "Text/HTML");
    ASSERT_TRUE(SplitHeaderLine("X-Empty:", name, value));
    EXPECT_EQ(name, "x-empty");
    EXPECT_EQ(value, "");
    // A marker value: a line without a colon must return false and leave the caller's name as it
    // was.
    name = "kept";
    EXPECT_FALSE(SplitHeaderLine("no colon here", name, value));
    EXPECT_EQ(name, "kept");
}

// The result -1 stands for any text that gives no usable length, so "-5" comes back as -1 and not
// as -5. The last rows stand around the signed 64-bit limit: 9223372036854775807 is accepted, and
// one more gives -1 where a plain accumulation would wrap.
TEST(HttpContentLength, TableOfValues) {
    struct Case {
        const char* text;
        std::int64_t expected;
    } cases[] = {
        {"0", 0},
        {" 1234 ", 1234},
        {"+7", 7},
        {"-1", -1},
        {"-5", -1},
        {"-0", 0},
        {"abc", -1},
        {"12abc", -1},
        {"", -1},
        {"9223372036854775807", 9223372036854775807LL},
        {"9223372036854775808", -1},
        {"99999999999999999999", -1},
    };
    for (const Case& c : cases) EXPECT_EQ(ParseContentLength(c.text), c.expected) << '"' << c.text << '"';
}

// FindLine gives two counts: length is the text of the line, used is what the caller must skip to
// reach the next one. For "abc\r\nrest" these are 3 and 5. A CR is dropped when it stands right
// before the LF; in "a\rb\n" it belongs to the text, so length is 3 and used is 4.
TEST(HttpLines, CutAtLfWithoutCr) {
    struct Case {
        std::string data;
        bool found;
        std::size_t length, used;
    } cases[] = {
        {"abc\r\nrest", true, 3, 5},
        {"abc\nrest", true, 3, 4},
        {"\n", true, 0, 1},
        {"\r\n", true, 0, 2},
        {"a\rb\n", true, 3, 4},
        {"no end", false, 0, 0},
        {"", false, 0, 0},
    };
    for (const Case& c : cases) {
        std::size_t length = 0, used = 0;
        EXPECT_EQ(FindLine(c.data.data(), c.data.size(), length, used), c.found) << c.data;
        // The zeros in the rows without a line are fillers; what FindLine leaves in length and
        // used in that case is not checked.
        if (!c.found) continue;
        EXPECT_EQ(length, c.length) << c.data;
        EXPECT_EQ(used, c.used) << c.data;
    }
}

// A sink that joins the data calls into one string, so a body compares equal however many calls
// delivered it. The sizes are kept one by one to show what the size lines were read as.
struct Collect : THttpChunkDecoder::TSink {
    std::string body;
    std::vector<std::int64_t> sizes;
    void ChunkSize(std::int64_t size) override { sizes.push_back(size); }
    void ChunkData(const char* data, std::size_t count) override { body.append(data, count); }
};

// Feeds the bytes in pieces of at most step; the bytes taken in total.
std::size_t FeedInPieces(THttpChunkDecoder& decoder, const std::string& bytes, std::size_t step, Collect& out,
                         THttpChunkDecoder::TResult& result) {
    std::size_t at = 0;
    result = THttpChunkDecoder::crMore;
    // Feeding stops at the first result other than crMore, so bytes behind the end of the body are
    // not offered again. While the result stays crMore, a call has to take at least one byte for
    // the loop to end.
    while (at < bytes.size() && result == THttpChunkDecoder::crMore) {
        const std::size_t n = std::min(step, bytes.size() - at);
        std::size_t used = 0;
        result = decoder.Feed(bytes.data() + at, n, out, used);
        // The position moves by what the decoder took, not by what it was offered. With the first
        // wire text in one piece, 19 bytes are offered and 15 taken, and "NEXT" is left for the
        // caller.
        at += used;
    }
    return at;
}

// Chunk sizes are hexadecimal: "10" announces 16 bytes and "A" ten, and what follows a ";" on the
// size line is passed over. In the two rows that are too large, the digit that would overflow is
// not counted as taken: 8000000000000000 still fits after 15 digits, and the sixteenth would make
// it 2 to the power of 63.
TEST(HttpChunks, BodiesSplitAnywhere) {
    struct Case {
        std::string wire;
        std::string body;
        THttpChunkDecoder::TResult result;
        std::size_t used;  // bytes taken
    } cases[] = {
        {"5\r\nhello\r\n0\r\n\r\nNEXT", "hello", THttpChunkDecoder::crDone, 15},
        {"10\r\n0123456789abcdef\r\n3\r\nxyz\r\n0\r\n\r\n", "0123456789abcdefxyz", THttpChunkDecoder::crDone, 35},
        {"A;name=value\r\n0123456789\r\n0\r\n\r\n", "0123456789", THttpChunkDecoder::crDone, 31},
        // Twenty leading zeros do not count.
        {std::string(20, '0') + "5\r\nhello\r\n0\r\n\r\n", "hello", THttpChunkDecoder::crDone, 35},
        {"5\r\nhel", "hel", THttpChunkDecoder::crMore, 6},
        // Seventeen hexadecimal digits do not fit a signed 64-bit count.
        {"10000000000000000\r\nabc", "", THttpChunkDecoder::crTooLarge, 16},
        {"8000000000000000\r\n", "", THttpChunkDecoder::crTooLarge, 15},
    };
    for (const Case& c : cases) {
        // Pieces of one byte separate every CR from its LF and every digit from the next, so the
        // decoder has to carry its state from call to call. The last step hands over the whole
        // text at once, and the results must be the same.
        for (std::size_t step : {std::size_t(1), std::size_t(2), std::size_t(7), c.wire.size()}) {
            THttpChunkDecoder decoder;
            Collect out;
            THttpChunkDecoder::TResult result;
            const std::size_t used = FeedInPieces(decoder, c.wire, step, out, result);
            EXPECT_EQ(result, c.result) << c.wire << " in pieces of " << step;
            EXPECT_EQ(out.body, c.body) << c.wire << " in pieces of " << step;
            EXPECT_EQ(used, c.used) << c.wire << " in pieces of " << step;
        }
    }
}

TEST(HttpChunks, LargestSizeFitsAndOverflowSticks) {
    THttpChunkDecoder decoder;
    Collect out;
    std::size_t used = 0;
    const std::string wire = "7fffffffffffffff\r\nab";
    EXPECT_EQ(decoder.Feed(wire.data(), wire.size(), out, used), THttpChunkDecoder::crMore);
    // An ASSERT, because reading sizes[0] from an empty vector would be undefined.
    ASSERT_EQ(out.sizes.size(), 1u);
    EXPECT_EQ(out.sizes[0], 9223372036854775807LL);
    EXPECT_EQ(out.body, "ab");

    // Seventeen "f" digits pass the limit at the sixteenth. The error is part of the decoder's
    // state: the well-formed "0\r\n" fed afterwards is refused as well, and none of its bytes are
    // taken.
    THttpChunkDecoder broken;
    const std::string big = "fffffffffffffffff";
    EXPECT_EQ(broken.Feed(big.data(), big.size(), out, used), THttpChunkDecoder::crTooLarge);
    EXPECT_EQ(broken.Feed("0\r\n", 3, out, used), THttpChunkDecoder::crTooLarge);
    EXPECT_EQ(used, 0u);
}

// The first argument is the day of the week, counted from 1 for Sunday to 7 for Saturday; year,
// month, day and time follow. Day, hour, minute and second are filled to two digits and the year
// to four, as 0999 shows. The text ends after the seconds, without a zone.
TEST(HttpDates, EnglishNamesAndFixedWidths) {
    EXPECT_EQ(Rfc1123DateText(1, 1994, 11, 6, 8, 49, 37), "Sun, 06 Nov 1994 08:49:37");
    EXPECT_EQ(Rfc1123DateText(7, 2026, 1, 31, 23, 0, 5), "Sat, 31 Jan 2026 23:00:05");
    EXPECT_EQ(Rfc1123DateText(4, 999, 5, 1, 0, 0, 0), "Wed, 01 May 0999 00:00:00");
}

// The name is what follows the last "/" of the path, and the query has to be cut off first: in
// "cddb.cgi?cmd=cddb+query&x=/y" the later slash belongs to the query and must not count. Where
// nothing is left, as in "/dir/?q=1", the name becomes "document.htm".
TEST(HttpDocName, TableOfPaths) {
    struct Case {
        const char* path;
        std::string name;
    } cases[] = {
        {"/", "document.htm"},
        {"", "document.htm"},
        {"/dir/", "document.htm"},
        {"/a/b/page.html", "page.html"},
        {"/~cddb/cddb.cgi?cmd=cddb+query&x=/y", "cddb.cgi"},
        {"/dir/?q=1", "document.htm"},
        {"http://host/file.txt", "file.txt"},
    };
    for (const Case& c : cases) EXPECT_EQ(ExtractDocNameOf(c.path), c.name) << c.path;
    // A name of 300 characters is cut to its first 255.
    EXPECT_EQ(ExtractDocNameOf("/" + std::string(300, 'n')), std::string(255, 'n'));
}

}  // namespace
