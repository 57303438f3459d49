// The socket unit's texts that need no system: dotted IPv4 addresses,
// decimal numbers of ports and protocols, and the names of Winsock's error
// codes. The texts come from configuration and from callers; any text gives
// an answer.
#pragma once

#include <string>
#include <string_view>

// True for an IPv4 address in dotted form: blanks, four decimal numbers of at
// most 255 separated by single dots, blanks ("  10.0.0.1 " is one). A number
// never wraps: once above 65535 it stops growing, so "1.2.3.4294967297" is
// refused like "1.2.3.256".
bool IsDottedIP(std::string_view s);

// The decimal number at the start of s after leading blanks, up to the first
// character that is not a digit; 0 when there is none. A number above 65535
// stops growing there (it is at most 655359), so it stays above every port
// and protocol limit instead of wrapping to a small value.
unsigned ParseDecimal(std::string_view s);

// The largest value ParseDecimal and IsDottedIP let a number grow past.
inline constexpr unsigned NetNumberCap = 65535;

// The name of a Winsock error code ("Connection refused" for 10061), "No
// Error" for 0 and "Not a WinSock error" for a code it does not know.
std::string WinsockErrorText(int errorCode);
