// URL splitting, relative paths and the small text helpers of the HTTP client.
#include "cdnet/neturl.h"

#include <gtest/gtest.h>

namespace {

struct SplitCase {
    const char* url;
    const char* base;  // the path before the call
    const char* proto;
    const char* user;
    const char* pass;
    const char* host;
    const char* port;
    const char* path;
};

const SplitCase kSplitCases[] = {
    // Full URLs.
    {"http://user:pass@host:81/a/b?x=1", "", "http", "user", "pass", "host", "81", "/a/b?x=1"},
    {"http://host:8080/p", "", "http", "", "", "host", "8080", "/p"},
    {"ftp://u:pa:ss@h/", "", "ftp", "u", "pa:ss", "h", "", "/"},
    {"HTTP://Host", "", "http", "", "", "Host", "", ""},
    {"svn+ssh://me@repo/x", "", "svn+ssh", "me", "", "repo", "", "/x"},
    {"http://host?q=1", "", "http", "", "", "host", "", "?q=1"},
    // Without a protocol part.
    {"host.example/x", "", "", "", "", "host.example", "", "/x"},
    {"user@host", "", "", "user", "", "host", "", ""},
    {"/cgi/q?a=1", "", "http", "", "", "", "", "/cgi/q?a=1"},
    {"//host:99/x", "", "http", "", "", "host", "99", "/x"},
    {"/", "", "http", "", "", "", "", ""},
    {"http:/x", "", "http", "", "", "", "", "/x"},
    {"mailto:someone@example.org", "", "mailto", "someone", "", "example.org", "", ""},
    // A "://" that belongs to the query, not to a protocol.
    {"/q?u=http://other/x", "", "http", "", "", "", "", "/q?u=http://other/x"},
    {"x?u=a://b", "", "http", "", "", "x", "", "?u=a://b"},
    // A "#" ends the host part: the text after it names no server.
    {"http://good.example#@evil.example/", "", "http", "", "", "good.example", "", "#@evil.example/"},
    {"http://host.example:8080#top", "", "http", "", "", "host.example", "8080", "#top"},
    {"http://u:p@h/x#frag", "", "http", "u", "p", "h", "", "/x#frag"},
    // The colons of an IPv6 literal belong to the host.
    {"http://[::1]/index.html", "", "http", "", "", "[::1]", "", "/index.html"},
    {"http://[::1]:8080/", "", "http", "", "", "[::1]", "8080", "/"},
    {"http://me@[fe80::2]:81", "", "http", "me", "", "[fe80::2]", "81", ""},
    {"http://[::1", "", "http", "", "", "[::1", "", ""},
    // Relative paths against the previous path.
    {"./c", "/a/b/page", "", "", "", "", "", "/a/b/c"},
    {"../c", "/a/b/page", "", "", "", "", "", "/a/c"},
    {"../../c", "/a/b/page", "", "", "", "", "", "/c"},
    {"../../../c", "/a/b/page", "", "", "", "", "", "/c"},
    {"./c", "page", "", "", "", "", "", "/c"},
    {"../c", "page", "", "", "", "", "", "/c"},
    // Nothing at all.
    {"", "/a/b", "", "", "", "", "", ""},
};

TEST(SplitUrl, SplitsEachKindOfUrl) {
    for (const SplitCase& c : kSplitCases) {
        SCOPED_TRACE(std::string("url \"") + c.url + "\", base \"" + c.base + "\"");
        // Stale values show whether every output is cleared.
        std::string proto = "stale", user = "stale", pass = "stale", host = "stale", port = "stale";
        std::string path = c.base;
        SplitUrl(c.url, proto, user, pass, host, port, path);
        EXPECT_EQ(proto, c.proto);
        EXPECT_EQ(user, c.user);
        EXPECT_EQ(pass, c.pass);
        EXPECT_EQ(host, c.host);
        EXPECT_EQ(port, c.port);
        EXPECT_EQ(path, c.path);
    }
}

TEST(NthPos, FindsOccurrencesFromEitherEnd) {
    struct Case {
        const char* text;
        const char* in;
        int n;
        int expected;
    };
    const Case cases[] = {
        {"an", "banana", 1, 2},  {"an", "banana", 2, 4},  {"an", "banana", -1, 4},
        {"an", "banana", -2, 2}, {"an", "banana", -3, 0}, {"an", "banana", 0, 0},
        // A positive n past the last occurrence points beyond the text.
        {"an", "banana", 3, 7},  {"x", "banana", 1, 7},   {"x", "banana", -1, 0},
        // Occurrences may overlap.
        {"aa", "aaaa", 2, 2},    {"aa", "aaaa", -1, 3},   {"aa", "aaaa", -3, 1},
        {"a", "", 1, 1},         {"", "abc", 1, 0},       {"a", "abc", -2147483647 - 1, 0},
    };
    for (const Case& c : cases)
        EXPECT_EQ(NthPos(c.text, c.in, c.n), c.expected)
            << "NthPos(\"" << c.text << "\", \"" << c.in << "\", " << c.n << ")";
}

TEST(HexDigits, RecogniseAndValueBothCases) {
    const std::pair<char, int> digits[] = {{'0', 0},  {'9', 9},  {'a', 10}, {'f', 15},
                                           {'A', 10}, {'F', 15}, {'c', 12}, {'D', 13}};
    for (auto [ch, value] : digits) {
        EXPECT_TRUE(IsHexDigit(ch)) << ch;
        EXPECT_EQ(HexDigitValue(ch), value) << ch;
    }
    for (char ch : std::string("gG/:@`xz \xff"))
        EXPECT_FALSE(IsHexDigit(ch)) << static_cast<int>(static_cast<unsigned char>(ch));
}

}  // namespace
