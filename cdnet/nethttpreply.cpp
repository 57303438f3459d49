#include "cdnet/nethttpreply.h"

#include "cdnet/neturl.h"

#include <algorithm>
#include <cctype>
#include <cstring>
#include <limits>

namespace {

bool IsDigit(char ch) { return ch >= '0' && ch <= '9'; }
bool IsBlank(char ch) { return static_cast<unsigned char>(ch) <= ' '; }

std::string_view Trimmed(std::string_view text) {
    while (!text.empty() && IsBlank(text.front())) text.remove_prefix(1);
    while (!text.empty() && IsBlank(text.back())) text.remove_suffix(1);
    return text;
}

std::string Lower(std::string_view text) {
    std::string lower(text);
    for (char& ch : lower)
        if (ch >= 'A' && ch <= 'Z') ch = static_cast<char>(ch - 'A' + 'a');
    return lower;
}

std::string TwoDigits(int value) {
    return std::string(1, static_cast<char>('0' + value / 10 % 10)) + static_cast<char>('0' + value % 10);
}

}  // namespace

THttpStatusLine ParseStatusLine(std::string_view line) {
    THttpStatusLine status;
    if (line.substr(0, 8) != "HTTP/1.0" && line.substr(0, 8) != "HTTP/1.1") return status;
    status.Valid = true;
    status.Version = std::string(line.substr(5, 3));
    // The code starts at the first digit at or after the tenth character.
    std::size_t at = 9;
    while (at < line.size() && !IsDigit(line[at])) ++at;
    if (at + 3 > line.size() || !IsDigit(line[at + 1]) || !IsDigit(line[at + 2])) return status;
    status.HasStatus = true;
    status.StatusCode = (line[at] - '0') * 100 + (line[at + 1] - '0') * 10 + (line[at + 2] - '0');
    if (at + 4 < line.size()) status.ReasonPhrase = std::string(line.substr(at + 4));
    return status;
}

bool SplitHeaderLine(std::string_view line, std::string& lowerName, std::string& value) {
    const std::size_t colon = line.find(':');
    if (colon == std::string_view::npos) return false;
    lowerName = Lower(line.substr(0, colon));
    std::size_t at = colon + 1;
    while (at < line.size() && line[at] == ' ') ++at;
    value = std::string(line.substr(at));
    return true;
}

std::int64_t ParseContentLength(std::string_view value) {
    value = Trimmed(value);
    bool negative = false;
    if (!value.empty() && (value.front() == '+' || value.front() == '-')) {
        negative = value.front() == '-';
        value.remove_prefix(1);
    }
    if (value.empty()) return -1;
    std::int64_t number = 0;
    for (char ch : value) {
        if (!IsDigit(ch)) return -1;
        const int digit = ch - '0';
        if (number > (std::numeric_limits<std::int64_t>::max() - digit) / 10) return -1;
        number = number * 10 + digit;
    }
    // -1 is "unknown" as well; every other negative value is nonsense.
    if (negative) return number == 0 ? 0 : -1;
    return number;
}

bool FindLine(const char* data, std::size_t count, std::size_t& lineLength, std::size_t& used) {
    const void* lf = count == 0 ? nullptr : std::memchr(data, '\n', count);
    if (!lf) return false;
    const std::size_t at = static_cast<std::size_t>(static_cast<const char*>(lf) - data);
    used = at + 1;
    lineLength = at > 0 && data[at - 1] == '\r' ? at - 1 : at;
    return true;
}

void THttpChunkDecoder::Reset() {
    state_ = 0;
    length_ = 0;
    passed_ = 0;
    tooLarge_ = false;
}

THttpChunkDecoder::TResult THttpChunkDecoder::Feed(const char* data, std::size_t count, TSink& sink,
                                                   std::size_t& used) {
    used = 0;
    if (tooLarge_) return crTooLarge;
    std::size_t at = 0;
    while (at < count && state_ != 4) {
        switch (state_) {
        case 0:
            // Size digits; the first other character ends the size.
            if (IsHexDigit(data[at])) {
                const int digit = HexDigitValue(data[at]);
                if (length_ > (std::numeric_limits<std::int64_t>::max() - digit) / 16) {
                    tooLarge_ = true;
                    used = at;
                    return crTooLarge;
                }
                length_ = length_ * 16 + digit;
                ++at;
            } else {
                sink.ChunkSize(length_);
                passed_ = 0;
                state_ = 1;
            }
            break;
        case 1:
            if (data[at++] == '\n') state_ = 2;
            break;
        case 2: {
            const std::int64_t left = length_ - passed_;
            const std::size_t piece =
                static_cast<std::size_t>(std::min<std::int64_t>(left, static_cast<std::int64_t>(count - at)));
            if (piece > 0) {
                sink.ChunkData(data + at, piece);
                passed_ += static_cast<std::int64_t>(piece);
                at += piece;
            }
            if (passed_ == length_) state_ = 3;
            break;
        }
        case 3:
            if (data[at++] == '\n') {
                if (length_ == 0) {
                    state_ = 4;
                } else {
                    state_ = 0;
                    length_ = 0;
                }
            }
            break;
        }
    }
    used = at;
    return state_ == 4 ? crDone : crMore;
}

std::string Rfc1123DateText(int dayOfWeek, int year, int month, int day, int hour, int minute, int second) {
    static const char* const kDays[] = {"Sun", "Mon", "Tue", "Wed", "Thu", "Fri", "Sat"};
    static const char* const kMonths[] = {"Jan", "Feb", "Mar", "Apr", "May", "Jun",
                                          "Jul", "Aug", "Sep", "Oct", "Nov", "Dec"};
    const std::string yearText = std::to_string(year);
    return std::string(kDays[std::clamp(dayOfWeek, 1, 7) - 1]) + ", " + TwoDigits(day) + " " +
           kMonths[std::clamp(month, 1, 12) - 1] + " " + std::string(yearText.size() < 4 ? 4 - yearText.size() : 0, '0') +
           yearText + " " + TwoDigits(hour) + ":" + TwoDigits(minute) + ":" + TwoDigits(second);
}

std::string ExtractDocNameOf(std::string_view path) {
    path = path.substr(0, path.find('?'));
    if (path.empty() || path.back() == '/') return "document.htm";
    const std::size_t slash = path.rfind('/');
    const std::string_view last = slash == std::string_view::npos ? path : path.substr(slash + 1);
    return std::string(last.substr(0, 255));
}

std::string UrlDirectory(std::string_view path) {
    path = path.substr(0, path.find('?'));
    const std::size_t last = path.find_last_of("/:");
    return last == std::string_view::npos ? std::string() : std::string(path.substr(0, last + 1));
}

namespace {

bool StartsWithNoCase(std::string_view text, std::string_view prefix) {
    if (text.size() < prefix.size()) return false;
    for (std::size_t i = 0; i < prefix.size(); ++i) {
        const unsigned char a = static_cast<unsigned char>(text[i]);
        const unsigned char b = static_cast<unsigned char>(prefix[i]);
        if (std::tolower(a) != std::tolower(b)) return false;
    }
    return true;
}

std::string LowerAscii(std::string text) {
    for (char& ch : text)
        if (ch >= 'A' && ch <= 'Z') ch = static_cast<char>(ch - 'A' + 'a');
    return text;
}

// A value that names its protocol: letters, digits, "+", "-" or "." and then
// "://".
bool NamesProtocol(std::string_view value) {
    const std::size_t sep = value.find("://");
    if (sep == 0 || sep == std::string_view::npos) return false;
    for (char ch : value.substr(0, sep))
        if (!std::isalnum(static_cast<unsigned char>(ch)) && ch != '+' && ch != '-' && ch != '.') return false;
    return true;
}

std::string HostAndPort(const std::string& host, const std::string& port) {
    return port.empty() || port == "80" ? host : host + ":" + port;
}

}  // namespace

int HttpFindChallenge(const std::vector<std::string>& challenges, std::string_view scheme) {
    for (std::size_t i = challenges.size(); i-- > 0;)
        if (StartsWithNoCase(challenges[i], scheme)) return static_cast<int>(i);
    return -1;
}

std::string HttpNtlmChallengeData(std::string_view challenge) {
    return challenge.size() <= 5 ? std::string() : std::string(challenge.substr(5, 1000));
}

THttpTarget HttpRelocationTarget(std::string_view value, bool viaProxy, const THttpTarget& current) {
    THttpTarget target = current;
    if (NamesProtocol(value)) {
        std::string proto, user, pass, host, port, path;
        SplitUrl(std::string(value), proto, user, pass, host, port, path);
        target.Protocol = LowerAscii(proto);
        target.UrlHost = host;
        target.UrlPort = port;
        target.TargetPort = port.empty() ? "80" : port;
        if (!user.empty() && !pass.empty()) {
            target.HasCredentials = true;
            target.Username = user;
            target.Password = pass;
        }
        target.Location = target.Protocol + "://" + HostAndPort(host, port) + path;
        target.Path = viaProxy ? target.Location : (path.empty() ? std::string("/") : path);
        return target;
    }
    if (viaProxy) {
        if (!value.empty() && value[0] == '/') {
            std::string proto, user, pass, host, port, path;
            SplitUrl(current.Path, proto, user, pass, host, port, path);
            target.Location = (proto.empty() ? std::string("http") : proto) + "://" + HostAndPort(host, port) +
                              std::string(value);
        } else {
            target.Location = UrlDirectory(current.Path) + std::string(value);
        }
        target.Path = target.Location;
        return target;
    }
    target.Path = !value.empty() && value[0] == '/' ? std::string(value) : UrlDirectory(current.Path) + std::string(value);
    if (target.Path.empty()) target.Path = "/";
    target.Location = current.Protocol + "://" + HostAndPort(current.UrlHost, current.UrlPort) + target.Path;
    return target;
}
