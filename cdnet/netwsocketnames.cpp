/*
 * Reads addresses and numbers out of plain text and names Winsock error codes, without calling the
 * system. IsDottedIP and ParseDecimal both walk the text once and build their numbers through
 * GrowNumber, which bounds them, so overlong digit runs cannot wrap to a small value. No function
 * here keeps state between calls or raises an error for odd text; the result itself says so.
 */
#include "cdnet/netwsocketnames.h"

namespace {

bool IsDigit(char ch) { return ch >= '0' && ch <= '9'; }

// number * 10 + digit, held once it is above the cap.
unsigned GrowNumber(unsigned number, char digit) {
    // With number at 65535 one more digit is still taken, giving at most 655359; from then on
    // further digits are dropped, far below the range of unsigned.
    if (number > NetNumberCap) return number;
    return number * 10 + static_cast<unsigned>(digit - '0');
}

}  // namespace

bool IsDottedIP(std::string_view s) {
    std::size_t i = 0;
    while (i < s.size() && s[i] == ' ') ++i;
    // The loop below checks what follows a dot, not what precedes it, so a leading dot has to be
    // refused here.
    if (i < s.size() && s[i] == '.') return false;
    int dots = 0;
    unsigned number = 0;
    for (; i < s.size(); ++i) {
        const char ch = s[i];
        if (ch == '.') {
            ++dots;
            // Checks the number the dot has just ended; the last number has no dot after it and is
            // checked by the return.
            if (dots > 3 || number > 255) return false;
            // Demanding a digit right after the dot refuses "1..2.3", "1.2.3." and "1. 2.3.4".
            if (i + 1 >= s.size() || !IsDigit(s[i + 1])) return false;
            number = 0;
        } else if (IsDigit(ch)) {
            number = GrowNumber(number, ch);
        } else {
            // Only blanks may follow the address.
            for (; i < s.size(); ++i)
                if (s[i] != ' ') return false;
            break;
        }
    }
    // Text that is empty or blank, or that has too few parts such as "10.1", arrives here with
    // fewer than three dots and is refused.
    return dots == 3 && number <= 255;
}

// Signs are not digits, so "-5" gives 0, while "25abc" gives 25. A caller that must tell "0" from
// text without a number has to look at the text itself.
unsigned ParseDecimal(std::string_view s) {
    std::size_t i = 0;
    while (i < s.size() && s[i] == ' ') ++i;
    unsigned number = 0;
    for (; i < s.size() && IsDigit(s[i]); ++i) number = GrowNumber(number, s[i]);
    return number;
}

std::string WinsockErrorText(int errorCode) {
    switch (errorCode) {
    case 0: return "No Error";
    case 10004: return "Interrupted system call";
    case 10009: return "Bad file number";
    case 10013: return "Permission denied";
    case 10014: return "Bad address";
    case 10022: return "Invalid argument";
    case 10024: return "Too many open files";
    case 10035: return "Operation would block";
    case 10036: return "Operation now in progress";
    case 10037: return "Operation already in progress";
    case 10038: return "Socket operation on non-socket";
    case 10039: return "Destination address required";
    case 10040: return "Message too long";
    case 10041: return "Protocol wrong type for socket";
    case 10042: return "Protocol not available";
    case 10043: return "Protocol not supported";
    case 10044: return "Socket type not supported";
    case 10045: return "Operation not supported on socket";
    case 10046: return "Protocol family not supported";
    case 10047: return "Address family not supported by protocol family";
    case 10048: return "Address already in use";
    case 10049: return "Address not available";
    case 10050: return "Network is down";
    case 10051: return "Network is unreachable";
    case 10052: return "Network dropped connection on reset";
    case 10053: return "Connection aborted";
    case 10054: return "Connection reset by peer";
    case 10055: return "No buffer space available";
    case 10056: return "Socket is already connected";
    case 10057: return "Socket is not connected";
    case 10058: return "Can't send after socket shutdown";
    case 10059: return "Too many references: can't splice";
    case 10060: return "Connection timed out";
    case 10061: return "Connection refused";
    case 10062: return "Too many levels of symbolic links";
    case 10063: return "File name too long";
    case 10064: return "Host is down";
    case 10065: return "No route to host";
    case 10066: return "Directory not empty";
    case 10067: return "Too many processes";
    case 10068: return "Too many users";
    case 10069: return "Disc quota exceeded";
    case 10070: return "Stale NFS file handle";
    case 10071: return "Too many levels of remote in path";
    case 10091: return "Network sub-system is unusable";
    case 10092: return "WinSock DLL cannot support this application";
    case 10093: return "WinSock not initialized";
    case 11001: return "Host not found";
    case 11002: return "Non-authoritative host not found";
    case 11003: return "Non-recoverable error";
    case 11004: return "No Data";
    // Also reached by SMTP reply codes such as 550, as the table holds Winsock codes alone.
    default: return "Not a WinSock error";
    }
}
