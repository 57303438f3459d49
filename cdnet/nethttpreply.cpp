/*
 * Parses the parts of an HTTP reply from raw bytes and formats two small texts, a date and a
 * document name. FindLine cuts received bytes into lines, ParseStatusLine and SplitHeaderLine take
 * a line apart, and ParseContentLength reads a length value; these keep nothing between calls.
 * THttpChunkDecoder does: it carries its state from one Feed to the next, reports through a sink
 * and needs Reset before another body.
 */
#include "cdnet/nethttpreply.h"

#include "cdnet/neturl.h"

#include <algorithm>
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

// For "HTTP/1.1 404 Not Found" the digit search stops at index 9, giving 404, and the reason
// starts at index 13.
THttpStatusLine ParseStatusLine(std::string_view line) {
    THttpStatusLine status;
    if (line.substr(0, 8) != "HTTP/1.0" && line.substr(0, 8) != "HTTP/1.1") return status;
    status.Valid = true;
    status.Version = std::string(line.substr(5, 3));
    // The code starts at the first digit at or after the tenth character.
    std::size_t at = 9;
    while (at < line.size() && !IsDigit(line[at])) ++at;
    // The length test comes first, so the two digit reads stay inside the line; it also catches a
    // search that reached the end without a digit.
    if (at + 3 > line.size() || !IsDigit(line[at + 1]) || !IsDigit(line[at + 2])) return status;
    status.HasStatus = true;
    status.StatusCode = (line[at] - '0') * 100 + (line[at + 1] - '0') * 10 + (line[at + 2] - '0');
    if (at + 4 < line.size()) status.ReasonPhrase = std::string(line.substr(at + 4));
    return status;
}

// Just spaces are skipped after the colon, and trailing blanks stay in value. The line must not
// view lowerName's own text, which is replaced before value is read.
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
        // Tests before multiplying, as signed overflow is undefined. With 922337203685477580 read
        // so far, a 7 gives the largest 64-bit value and is taken, while an 8 gives -1.
        if (number > (std::numeric_limits<std::int64_t>::max() - digit) / 10) return -1;
        number = number * 10 + digit;
    }
    // -1 is "unknown" as well; every other negative value is nonsense.
    if (negative) return number == 0 ? 0 : -1;
    return number;
}

// For "ab\r\n" lineLength is 2 and used is 4. The CR is looked for inside this buffer alone, so a
// caller has to keep an unfinished line and pass it again with the bytes that follow.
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

// Fed "4\r\nWiki\r\n0\r\n\r\n", it calls ChunkSize(4), ChunkData with "Wiki" and ChunkSize(0),
// then returns crDone with used 14. Once done, further calls take nothing until Reset.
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
                // The character that ended the size is not taken, so state 1 still sees an LF that
                // follows the digits directly.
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
            // A chunk of size 0 moves on without a ChunkData call, and one split across reads
            // makes several.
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
                // length_ still holds the chunk's size here, which tells the last chunk from the
                // others. It goes back to 0 because state 0 adds digits to it.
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

// The clamps keep the table lookups in range; the weekday is not checked against the date. Year 94
// is written "0094".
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
    // Cutting the query first keeps its slashes out of the search: "/a/b.txt?x=/y" gives "b.txt".
    path = path.substr(0, path.find('?'));
    if (path.empty() || path.back() == '/') return "document.htm";
    const std::size_t slash = path.rfind('/');
    const std::string_view last = slash == std::string_view::npos ? path : path.substr(slash + 1);
    return std::string(last.substr(0, 255));
}
