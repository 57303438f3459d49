// The texts of the mail client that need no window or socket: the receive
// buffer and the reading of server replies, the answers to the challenge
// mechanisms of SMTP authentication, the splitting of an address, and the
// header lines of a message with their dates and identifiers. Strings are
// byte strings in the message's character set.
//
// Everything here reads server replies as hostile: a line is taken only up
// to the buffer's size, a status code never overflows, the list of announced
// mechanisms has a bound, and a malformed challenge gives a defined result.
#pragma once

#include "cdnet/netmd5.h"

#include <array>
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace smtptext {

// Bytes the client holds of a reply that has not yet ended.
inline constexpr std::size_t ReceiveBufferSize = 4096;
// The longest header or body line the client hands to a handler or sends.
inline constexpr std::size_t MaxLineLength = 1023;
// The most mechanisms kept from the server's AUTH lines.
inline constexpr std::size_t MaxAuthMechanisms = 64;
// The status of a reply line that carries no number.
inline constexpr int NoNumberStatus = 20600;

// ---------------------------------------------------------------------------
// Replies
// ---------------------------------------------------------------------------

// The receive buffer: socket bytes are appended, complete lines (ended by
// carriage return and line feed) are taken out front to back.
class TReplyBuffer {
public:
    // Bytes that still fit.
    std::size_t Room() const { return bytes_.size() - count_; }
    std::size_t Count() const { return count_; }
    // Appends at most Room() bytes of data; returns how many it took.
    std::size_t Append(const char* data, std::size_t count);
    // Takes the next complete line out, without its end; false when the
    // buffer holds none.
    bool NextLine(std::string& line);
    // True when the buffer is full and holds no complete line: the line in
    // it is longer than the buffer and can never be read whole.
    bool Overflowed() const;
    void Clear() { count_ = 0; }

private:
    std::array<char, ReceiveBufferSize> bytes_{};
    std::size_t count_ = 0;
};

// What one reply line says.
struct TReplyStatus {
    int code = 0;       // the status; NoNumberStatus for a line without a number
    bool more = false;  // a "-" right after the number: more lines follow
};

// Reads the status of a reply line: leading blanks, an optional sign and
// digits (their value kept within 65535 either way), and whether a "-"
// follows the number at once. A line without digits gives NoNumberStatus.
TReplyStatus ReadReplyStatus(std::string_view line);

// Whether a final status is a success: one of the accepted codes, or, when
// none are given, any code below 500.
bool StatusAccepted(int code, const std::vector<int>& accepted);

// Examines one line of the reply to EHLO: trimmed and upper-cased, after its
// first 4 characters, a line that begins "AUTH " or "AUTH=" announces
// mechanisms, separated by blanks ("=" counting as one). Each name not yet in
// the list is added, up to MaxAuthMechanisms names.
void AddAuthMechanisms(std::string_view line, std::vector<std::string>& mechanisms);

// ---------------------------------------------------------------------------
// Authentication
// ---------------------------------------------------------------------------

// HMAC-MD5 of text under key; a key longer than 64 bytes is replaced by its
// MD5 digest first, a shorter one is padded with zero bytes.
TMD5Digest HmacMd5(std::string_view text, std::string_view key);

// The challenge of a "334" reply: the Base64 text after the reply's first 4
// characters, decoded. False for a reply of 4 characters or fewer.
bool ReadChallenge(std::string_view reply, std::string& challenge);

// The answers to a challenge: Base64 of the user name, a blank and the
// digest in lower-case hexadecimal.
std::string CramMd5Answer(std::string_view user, std::string_view password, std::string_view challenge);
std::string CramSha1Answer(std::string_view user, std::string_view password, std::string_view challenge);

// The PLAIN answer: Base64 of the user, a zero byte, the authorisation name
// (the user when empty), a zero byte and the password.
std::string PlainAnswer(std::string_view user, std::string_view authName, std::string_view password);

// Digits of bytes in lower-case hexadecimal.
std::string LowerHex(const std::uint8_t* bytes, std::size_t count);

// ---------------------------------------------------------------------------
// Addresses and header lines
// ---------------------------------------------------------------------------

// Splits an address text into its friendly name and its address:
//   "Name" <a@b>   'Name' <a@b>   "Name" a@b   Name <a@b>   Name a@b   a@b
// In a quoted name a backslash takes the next character as it is. An address
// left empty by a name holding "@" takes that name.
void SplitAddress(std::string_view text, std::string& friendlyName, std::string& address);

// The entries of an address list, split at "," and ";" outside quotes (a
// backslash in a quote escapes the next character), without empty ones.
std::vector<std::string> SplitAddressList(std::string_view text);

// Without the leading and trailing bytes up to " ".
std::string Trim(std::string_view text);

// The transfer encodings of a message body, in the order of their texts.
enum class TBodyEncoding { Bit7, Bit8, QuotedPrintable, Base64 };
const char* EncodingText(TBodyEncoding encoding);

// A moment of a calendar, as the system gives it.
struct TDateParts {
    int year = 0, month = 1, day = 1;
    int dayOfWeek = 0;  // 0 Sunday .. 6 Saturday
    int hour = 0, minute = 0, second = 0, milliseconds = 0;
};

// "Sun, 3 Jan 2027 14:05:09" with English names, never the locale's.
std::string DateText(const TDateParts& local);
// The zone of a bias in minutes west of UTC: "-hhmm", "+hhmm" east of UTC;
// "-0000" when the zone is not known.
std::string ZoneText(int biasMinutes, bool known);
// "yyyymmddhhnnsszzz.RRRRRRRRRRRRRRRR@host": the UTC moment, four numbers
// below 0x7FFF as four hexadecimal digits each, and the host name.
std::string MessageIdText(const TDateParts& utc, const std::array<int, 4>& randoms, std::string_view host);
// The boundary of a multipart body: "= Multipart Boundary mmddyyhhnn".
std::string BoundaryText(const TDateParts& local);

// What the header lines of a message are made of.
struct THeaderFields {
    std::string replyTo, returnPath, from, to, cc, subject, sender;
    int priority = 0;  // 0 none, 1 highest .. 5 lowest
    bool confirmReceipt = false;
    bool allow8bitChars = true;
    bool foldHeaders = false;
    std::string charSet = "iso-8859-1";
    TBodyEncoding encoding = TBodyEncoding::Bit7;
    std::string contentType = "text/plain";
    std::string date;       // DateText and ZoneText, joined by a blank
    std::string messageId;  // MessageIdText
};

// The header lines in their order, from "Reply-To:" to "X-Mailer:" (the
// empty line that ends the header is not among them). A folded header is
// one entry per line, its continuation lines beginning with a tab.
std::vector<std::string> BuildHeaderLines(const THeaderFields& fields);

// One address header ("To", "Cc", ...) of the value, rebuilt or folded as
// the flags ask, added to lines (nothing for an empty value).
void AddAddressHeader(std::vector<std::string>& lines, std::string_view name, std::string_view value,
                      const THeaderFields& fields);

// The subject line(s), added to lines.
void AddSubjectHeader(std::vector<std::string>& lines, const THeaderFields& fields);

// The "Content-Type:" value of a text part: type, "; charset=" and the
// character set between double quotes.
std::string TextContentType(const THeaderFields& fields);

// A body line as it travels: a line that begins with "." gets a second one.
std::string DotStuffed(std::string_view line);

}  // namespace smtptext
