// Splitting URLs into their parts, and small text helpers of the HTTP client.
#pragma once

#include <string>
#include <string_view>

// Splits `url` into protocol, user, password, host, port and path (the path
// keeps the query). All six outputs are cleared first, except that the path's
// previous value serves as the base of a relative URL ("./x", "../x"), which
// sets only the path. A URL without a protocol part gets "http" when it starts
// with "/" or "http:", "mailto" when it starts with "mailto:", and no protocol
// otherwise. The user information, host and port end at the first "/", "?"
// or "#"; the path keeps what follows (query and fragment included). The
// port is the text after the last ":" that follows the user information and,
// for a host in brackets (an IPv6 literal), its closing "]"; the password is
// everything after the first ":" of the user information. Nothing is checked
// further: any text gives some split.
void SplitUrl(const std::string& url, std::string& proto, std::string& user,
              std::string& pass, std::string& host, std::string& port, std::string& path);

// The 1-based position of the n-th occurrence of `text` in `in`
// (occurrences may overlap). A negative n counts from the end (-1 is the last
// occurrence) and gives 0 when there are fewer than -n occurrences; a positive
// n with fewer occurrences gives a position beyond the end of `in`
// (in.size() + 1), which callers take as none. n == 0 or an empty `text`
// gives 0.
int NthPos(std::string_view text, std::string_view in, int n);

// True for 0-9, a-f and A-F.
bool IsHexDigit(char ch);

// The value of a hexadecimal digit. Meant for characters that pass
// IsHexDigit; any other character gives a meaningless number.
int HexDigitValue(char ch);
