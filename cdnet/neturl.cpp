/*
 * Takes URL text apart by scanning for separators, without decoding or validating it, and adds
 * small text searches and digit conversions. SplitUrl tries its cases in order: a path relative to
 * the one passed in, a scheme before "://", then the forms starting with "/", "http:" or
 * "mailto:". The rest is cut into authority and path, and the authority into user information,
 * host and port. No state is kept between calls, but SplitUrl's path argument is both input and
 * output.
 */
#include "cdnet/neturl.h"

#include <algorithm>

namespace {

bool StartsWith(std::string_view text, std::string_view prefix) {
    return text.substr(0, prefix.size()) == prefix;
}

char LowerAscii(char ch) {
    return ch >= 'A' && ch <= 'Z' ? static_cast<char>(ch - 'A' + 'a') : ch;
}

bool StartsWithNoCase(std::string_view text, std::string_view lowerPrefix) {
    if (text.size() < lowerPrefix.size()) return false;
    for (std::size_t i = 0; i < lowerPrefix.size(); ++i)
        if (LowerAscii(text[i]) != lowerPrefix[i]) return false;
    return true;
}

bool IsSchemeChar(char ch) {
    return ch == '+' || ch == '-' || ch == '.' || (ch >= '0' && ch <= '9') ||
           (ch >= 'a' && ch <= 'z');
}

// The folder part of a path: up to and including its last "/", or "/".
std::string DirectoryOf(const std::string& path) {
    const auto slash = path.rfind('/');
    return slash == std::string::npos ? std::string("/") : path.substr(0, slash + 1);
}

// A folder ending in "/" without its last segment; "/" stays "/".
std::string ParentOf(std::string dir) {
    // The closing "/" has to go first, or DirectoryOf would find that same slash again: "/a/b/"
    // becomes "/a/b", then "/a/".
    if (!dir.empty() && dir.back() == '/') dir.pop_back();
    return DirectoryOf(dir);
}

}  // namespace

void SplitUrl(const std::string& url, std::string& proto, std::string& user,
              std::string& pass, std::string& host, std::string& port, std::string& path) {
    // Copied before the clearing below empties path. url must not be one of the six output
    // strings, or it would be emptied too.
    const std::string base = path;
    proto.clear();
    user.clear();
    pass.clear();
    host.clear();
    port.clear();
    path.clear();
    if (url.empty()) return;

    // Relative paths resolve against the previous path alone.
    if (StartsWith(url, "./")) {
        path = DirectoryOf(base) + url.substr(2);
        return;
    }
    if (StartsWith(url, "../")) {
        std::string dir = DirectoryOf(base);
        std::string rest = url.substr(3);
        // Each "../" drops one folder and the root absorbs any surplus: with base "/a/b/c",
        // "../../x" goes from "/a/b/" to "/a/" to "/" and gives "/x".
        for (;;) {
            dir = ParentOf(dir);
            if (!StartsWith(rest, "../")) break;
            rest.erase(0, 3);
        }
        path = dir + rest;
        return;
    }

    std::size_t authorityStart = 0;
    bool hasProtocolPart = false;
    if (const auto sep = url.find("://"); sep != std::string::npos) {
        std::string scheme = url.substr(0, sep);
        std::transform(scheme.begin(), scheme.end(), scheme.begin(), LowerAscii);
        if (std::all_of(scheme.begin(), scheme.end(), IsSchemeChar)) {
            proto = scheme;
            authorityStart = sep + 3;
            hasProtocolPart = true;
        } else {
            // The "://" belongs to a later part (a query, say).
            proto = "http";
        }
    }
    if (!hasProtocolPart) {
        if (url[0] == '/') {
            proto = "http";
            if (url.size() == 1) return;
            if (url[1] != '/') {
                path = url;
                return;
            }
            authorityStart = 2;
        } else if (StartsWithNoCase(url, "http:")) {
            proto = "http";
            // "http:/a/b" has "a" at index 6, so it names no host and gives the path "/a/b".
            if (url.size() > 6 && url[6] != '/') {
                path = url.substr(5);
                return;
            }
            authorityStart = 6;
        } else if (StartsWithNoCase(url, "mailto:")) {
            proto = "mailto";
            authorityStart = 7;
        }
    }
    // A bare "http:" has 5 characters but a start of 6, and substr throws for a start beyond the
    // end.
    authorityStart = std::min(authorityStart, url.size());

    // The authority ends at the path, the query or the fragment; a "#" ends
    // it as a "/" does, so that the text after it can never name the host.
    const auto authorityEnd = url.find_first_of("/?#", authorityStart);
    std::string authority;
    if (authorityEnd == std::string::npos) {
        authority = url.substr(authorityStart);
    } else {
        authority = url.substr(authorityStart, authorityEnd - authorityStart);
        path = url.substr(authorityEnd);
    }

    // The last "@" divides, so one inside the password stays there: "u:p@q@h" gives password "p@q"
    // and host "h".
    const auto at = authority.rfind('@');
    const std::size_t hostStart = at == std::string::npos ? 0 : at + 1;
    // The port follows the last ":" of the host part; a bracketed IPv6
    // literal keeps its own colons, so only a ":" after its "]" counts.
    std::size_t colon = authority.rfind(':');
    if (colon != std::string::npos && colon < hostStart) colon = std::string::npos;
    // "[::1]:80" has its "]" at 4 and last ":" at 5, so the port is "80" and the host "[::1]",
    // brackets kept. In "[::1]" the last ":" is at 2, before the "]", so there is no port.
    if (hostStart < authority.size() && authority[hostStart] == '[') {
        const auto close = authority.find(']', hostStart);
        if (close == std::string::npos || (colon != std::string::npos && colon < close))
            colon = std::string::npos;
    }
    if (colon != std::string::npos) {
        port = authority.substr(colon + 1);
        host = authority.substr(hostStart, colon - hostStart);
    } else {
        host = authority.substr(hostStart);
    }
    if (at != std::string::npos) {
        const std::string userInfo = authority.substr(0, at);
        if (const auto sep = userInfo.find(':'); sep == std::string::npos) {
            user = userInfo;
        } else {
            user = userInfo.substr(0, sep);
            pass = userInfo.substr(sep + 1);
        }
    }
}

int NthPos(std::string_view text, std::string_view in, int n) {
    if (n == 0 || text.empty()) return 0;
    if (n > 0) {
        std::size_t found = std::string_view::npos;
        std::size_t from = 0;
        for (int i = 0; i < n; ++i) {
            found = in.find(text, from);
            if (found == std::string_view::npos) return static_cast<int>(in.size()) + 1;
            // Moves on by one character, not by a whole match, so overlaps count: "aa" occurs
            // twice in "aaa".
            from = found + 1;
        }
        return static_cast<int>(found) + 1;
    }
    // Counting from the end; -n would overflow for INT_MIN, which simply
    // finds nothing.
    const long long wanted = -static_cast<long long>(n);
    std::size_t from = std::string_view::npos;
    std::size_t found = std::string_view::npos;
    for (long long i = 0; i < wanted; ++i) {
        found = in.rfind(text, from);
        if (found == std::string_view::npos) return 0;
        // At position 0, found - 1 would wrap round to npos and the next search would start again
        // from the end.
        if (found == 0 && i + 1 < wanted) return 0;
        from = found - 1;
    }
    return static_cast<int>(found) + 1;
}

bool IsHexDigit(char ch) {
    return (ch >= '0' && ch <= '9') || (ch >= 'a' && ch <= 'f') || (ch >= 'A' && ch <= 'F');
}

int HexDigitValue(char ch) {
    const int code = static_cast<unsigned char>(ch);
    // The low four bits of a letter count from 1 in either case: "A" (0x41) and "a" (0x61) both
    // give 1 + 9 = 10.
    return ch >= '0' && ch <= '9' ? code - '0' : (code & 15) + 9;
}
