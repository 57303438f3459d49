/*
 * Covers the text side of an SMTP session, from raw reply bytes to decisions and from message
 * fields to header lines. Received bytes enter TReplyBuffer through Append and leave as whole
 * lines through NextLine, to be read by ReadReplyStatus, AddAuthMechanisms or ReadChallenge. A
 * decoded challenge then goes, with the password as key, into one of the CRAM answers. For
 * sending, BuildHeaderLines passes address values through SplitAddressList and SplitAddress before
 * quoting, encoding or folding them. Its date and message identifier must already be in
 * THeaderFields. Apart from the reply buffer, no changing state is kept between calls.
 */
#include "cdnet/smtptext.h"

#include "cdnet/netmimeutils.h"
#include "cdnet/netsha1.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace smtptext {

namespace {

constexpr std::string_view kLineEnd = "\r\n";
// Indexed from 0 for Sunday, as TDateParts counts days, while the month table needs the month less
// 1.
constexpr const char* kDayNames[] = {"Sun", "Mon", "Tue", "Wed", "Thu", "Fri", "Sat"};
constexpr const char* kMonthNames[] = {"Jan", "Feb", "Mar", "Apr", "May", "Jun",
                                       "Jul", "Aug", "Sep", "Oct", "Nov", "Dec"};

bool IsBlank(char ch) { return ch == ' ' || ch == '\t'; }

// Changes only a to z, whatever the locale, so bytes above 127 pass through as they are.
char UpperAscii(char ch) { return ch >= 'a' && ch <= 'z' ? static_cast<char>(ch - 'a' + 'A') : ch; }

// The characters an encoded display name or subject must not show plainly.
const TCharSet& HeaderSpecials() {
    // Built on the first call and shared by all later ones.
    static const TCharSet specials = CharSetOf("\"(),.:;<>@[\\]");
    return specials;
}

// The letter that names the form inside an encoded word: Base64 bodies get "B", and every other
// body encoding gets "Q".
char EncodedWordForm(const THeaderFields& fields) {
    return fields.encoding == TBodyEncoding::Base64 ? 'B' : 'Q';
}

// The lines of a text whose lines are joined by carriage return, line feed
// and tab (an encoded, folded header), as header entries.
void AddFoldedText(std::vector<std::string>& lines, const std::string& text) {
    // "Subject: a", a line end and a tab before "b" become two entries, "Subject: a" and the tab
    // with "b". The tab stays, since it marks the second entry as a continuation. Text without a
    // line end gives exactly one entry.
    std::size_t start = 0;
    for (;;) {
        const std::size_t end = text.find(kLineEnd, start);
        lines.push_back(text.substr(start, end == std::string::npos ? std::string::npos : end - start));
        if (end == std::string::npos) return;
        start = end + kLineEnd.size();
    }
}

// Two decimal digits of a value kept within 0..99.
std::string TwoDigits(int value) {
    char text[8];
    std::snprintf(text, sizeof text, "%02d", std::clamp(value, 0, 99));
    return text;
}

}  // namespace

// ---------------------------------------------------------------------------
// Replies
// ---------------------------------------------------------------------------

std::size_t TReplyBuffer::Append(const char* data, std::size_t count) {
    // A result smaller than count means the buffer is full; the caller still owns the rest and can
    // offer it again once NextLine has made room.
    const std::size_t taken = std::min(count, Room());
    std::memcpy(bytes_.data() + count_, data, taken);
    count_ += taken;
    return taken;
}

// With "250 OK", a line end and "354" held, 11 bytes in all, the line is "250 OK", 8 bytes are
// used and the remaining 3 move to the front. When it returns false, neither line nor the buffer
// has changed, so a partial line waits for more bytes.
bool TReplyBuffer::NextLine(std::string& line) {
    const std::string_view held(bytes_.data(), count_);
    const std::size_t end = held.find(kLineEnd);
    if (end == std::string_view::npos) return false;
    line.assign(held.substr(0, end));
    const std::size_t used = end + kLineEnd.size();
    // The two ranges can overlap, which memmove allows and memcpy does not.
    std::memmove(bytes_.data(), bytes_.data() + used, count_ - used);
    count_ -= used;
    return true;
}

// Meaningful once NextLine has returned false. A full buffer that still holds a complete line is
// not an overflow, because taking that line frees room.
bool TReplyBuffer::Overflowed() const {
    return Room() == 0 && std::string_view(bytes_.data(), count_).find(kLineEnd) == std::string_view::npos;
}

TReplyStatus ReadReplyStatus(std::string_view line) {
    std::size_t i = 0;
    while (i < line.size() && IsBlank(line[i])) ++i;
    bool negative = false;
    if (i < line.size() && (line[i] == '+' || line[i] == '-')) {
        negative = line[i] == '-';
        ++i;
    }
    int value = 0;
    bool digits = false;
    while (i < line.size() && line[i] >= '0' && line[i] <= '9') {
        // Clamping at every digit, not at the end, keeps the product small: the largest
        // intermediate value is 65535 * 10 + 9, so a long run of digits cannot overflow.
        value = std::min(value * 10 + (line[i] - '0'), 65535);
        digits = true;
        ++i;
    }
    TReplyStatus status;
    status.code = negative ? -value : value;
    // A written zero, such as "000", is reported the same way as a line without digits.
    if (status.code == 0) status.code = NoNumberStatus;
    // "250-SIZE" sets more, while "250 SIZE" does not; a line that begins with "-" but has no
    // digits does not set it either.
    status.more = digits && i < line.size() && line[i] == '-';
    return status;
}

bool StatusAccepted(int code, const std::vector<int>& accepted) {
    // NoNumberStatus lies far above 500, so a line without a number is refused here too.
    if (accepted.empty()) return code < 500;
    return std::find(accepted.begin(), accepted.end(), code) != accepted.end();
}

// For "250-AUTH LOGIN PLAIN" the first four characters drop off, then the five of "AUTH ", leaving
// LOGIN and PLAIN. Names accumulate over calls, so one list can be passed for each line of a
// reply, and a name announced in both the blank and the "=" form is kept once.
void AddAuthMechanisms(std::string_view line, std::vector<std::string>& mechanisms) {
    std::string text = Trim(line);
    // Guards the substr(4) below, which would throw on a text shorter than four characters.
    if (text.size() <= 4) return;
    std::transform(text.begin(), text.end(), text.begin(), UpperAscii);
    const std::string_view rest = std::string_view(text).substr(4);
    if (rest.rfind("AUTH ", 0) != 0 && rest.rfind("AUTH=", 0) != 0) return;
    std::string names(rest.substr(5));
    std::replace(names.begin(), names.end(), '=', ' ');
    std::size_t i = 0;
    while (i < names.size()) {
        while (i < names.size() && IsBlank(names[i])) ++i;
        const std::size_t start = i;
        while (i < names.size() && !IsBlank(names[i])) ++i;
        // Reached when only blanks remain, as after a trailing "=" that was turned into one;
        // without it an empty name would be added.
        if (i == start) break;
        const std::string name = names.substr(start, i - start);
        if (std::find(mechanisms.begin(), mechanisms.end(), name) != mechanisms.end()) continue;
        if (mechanisms.size() >= MaxAuthMechanisms) return;
        mechanisms.push_back(name);
    }
}

// ---------------------------------------------------------------------------
// Authentication
// ---------------------------------------------------------------------------

TMD5Digest HmacMd5(std::string_view text, std::string_view key) {
    // Starting from zeros supplies the padding, both for a short key and for the 48 bytes behind a
    // 16-byte digest.
    std::array<std::uint8_t, 64> block{};
    TMD5Context context;
    // A key of exactly 64 bytes is used as it is.
    if (key.size() > block.size()) {
        Md5ContextInit(context);
        Md5ContextUpdate(context, key.data(), key.size());
        const TMD5Digest digest = Md5ContextFinal(context);
        std::copy(digest.begin(), digest.end(), block.begin());
    } else {
        std::memcpy(block.data(), key.data(), key.size());
    }
    std::array<std::uint8_t, 64> pad{};
    // The inner hash covers the key block mixed with 0x36, then the text; the outer one covers the
    // same block mixed with 0x5C, then the inner digest. The block itself must stay unchanged
    // between the two passes.
    for (std::size_t i = 0; i < pad.size(); ++i) pad[i] = block[i] ^ 0x36;
    Md5ContextInit(context);
    Md5ContextUpdate(context, pad.data(), pad.size());
    Md5ContextUpdate(context, text.data(), text.size());
    const TMD5Digest inner = Md5ContextFinal(context);
    for (std::size_t i = 0; i < pad.size(); ++i) pad[i] = block[i] ^ 0x5C;
    // The context was finished by the inner pass and has to be started afresh before it is used
    // again.
    Md5ContextInit(context);
    Md5ContextUpdate(context, pad.data(), pad.size());
    Md5ContextUpdate(context, inner.data(), inner.size());
    return Md5ContextFinal(context);
}

// The challenge is cleared first, so a false result never leaves an earlier one behind. True says
// only that something followed the four characters, not that it was well-formed Base64.
bool ReadChallenge(std::string_view reply, std::string& challenge) {
    challenge.clear();
    if (reply.size() <= 4) return false;
    challenge = DecodeBase64(reply.substr(4));
    return true;
}

std::string LowerHex(const std::uint8_t* bytes, std::size_t count) {
    static const char digits[] = "0123456789abcdef";
    std::string hex;
    hex.reserve(count * 2);
    for (std::size_t i = 0; i < count; ++i) {
        // The high half comes first: 0x3F gives "3" and then "f".
        hex += digits[bytes[i] >> 4];
        hex += digits[bytes[i] & 15];
    }
    return hex;
}

// The challenge is passed in its decoded form. The 16-byte digest becomes 32 hexadecimal digits
// after the user name and the blank.
std::string CramMd5Answer(std::string_view user, std::string_view password, std::string_view challenge) {
    const TMD5Digest digest = HmacMd5(challenge, password);
    return EncodeBase64(std::string(user) + " " + LowerHex(digest.data(), digest.size()));
}

std::string CramSha1Answer(std::string_view user, std::string_view password, std::string_view challenge) {
    const TSha1Digest digest = HmacSha1(challenge.data(), challenge.size(), password.data(), password.size());
    return EncodeBase64(std::string(user) + " " + LowerHex(digest.data(), digest.size()));
}

std::string PlainAnswer(std::string_view user, std::string_view authName, std::string_view password) {
    std::string text(user);
    // The zero bytes are added as single characters, because a string literal would end at the
    // zero and add nothing. User "ann", no second name and password "pw" give 3 + 1 + 3 + 1 + 2 =
    // 10 bytes before encoding.
    text += '\0';
    text += authName.empty() ? user : authName;
    text += '\0';
    text += password;
    return EncodeBase64(text);
}

// ---------------------------------------------------------------------------
// Addresses and header lines
// ---------------------------------------------------------------------------

std::string Trim(std::string_view text) {
    while (!text.empty() && static_cast<unsigned char>(text.front()) <= ' ') text.remove_prefix(1);
    while (!text.empty() && static_cast<unsigned char>(text.back()) <= ' ') text.remove_suffix(1);
    // The comparisons above go through unsigned char; with a signed char, bytes from 0x80 up would
    // count as negative and accented letters at the ends would be cut off.
    return std::string(text);
}

// Three forms are told apart in order: a leading quote, a "<" somewhere, and plain words. Both
// results are cleared first, so either may come back empty.
void SplitAddress(std::string_view text, std::string& friendlyName, std::string& address) {
    friendlyName.clear();
    address.clear();
    std::size_t i = 0;
    while (i < text.size() && IsBlank(text[i])) ++i;
    text.remove_prefix(i);
    // The text between the first "<" after from and the next ">" (or the end).
    const auto bracketed = [&](std::size_t from) {
        // Returns false without touching address when there is no "<", which lets the quoted form
        // fall back to the plain text behind the name.
        const std::size_t open = text.find('<', from);
        if (open == std::string_view::npos) return false;
        const std::size_t close = text.find('>', open + 1);
        address = Trim(text.substr(open + 1, close == std::string_view::npos ? std::string_view::npos
                                                                               : close - open - 1));
        return true;
    };
    if (!text.empty() && (text[0] == '"' || text[0] == '\'')) {
        // The name runs to the matching quote; a backslash takes the next
        // character as it is (the form the address headers write).
        std::size_t at = 1;
        while (at < text.size() && text[at] != text[0]) {
            // Steps over the backslash so that the next character, even a quote, is added to the
            // name. A backslash at the very end is kept as an ordinary character.
            if (text[at] == '\\' && at + 1 < text.size()) ++at;
            friendlyName += text[at++];
        }
        // When the closing quote is absent, at equals the size, and the minimum keeps the position
        // within the text so that substr does not throw.
        const std::size_t after = std::min(at + 1, text.size());
        if (!bracketed(after)) address = Trim(text.substr(after));
    } else if (text.find('<') != std::string_view::npos) {
        friendlyName = Trim(text.substr(0, text.find('<')));
        bracketed(0);
    } else {
        std::size_t end = 0;
        while (end < text.size() && !IsBlank(text[end])) ++end;
        // "Ann a@b" gives the name "Ann" and the address "a@b". A lone "a@b" lands in the name for
        // the moment and is moved by the swap below.
        friendlyName = std::string(text.substr(0, end));
        address = Trim(text.substr(end));
    }
    if (address.empty() && friendlyName.find('@') != std::string::npos) address.swap(friendlyName);
}

// For "Lee, Ann" in double quotes followed by <a@b>; c@d the comma is inside the quotes and does
// not split, so two entries result. Quotes and backslashes stay in the entries for SplitAddress to
// interpret.
std::vector<std::string> SplitAddressList(std::string_view text) {
    std::vector<std::string> entries;
    char quote = 0;
    std::size_t start = 0;
    const auto take = [&](std::size_t end) {
        std::string entry = Trim(text.substr(start, end - start));
        if (!entry.empty()) entries.push_back(std::move(entry));
        // Skips the separator, so the next entry begins just behind it.
        start = end + 1;
    };
    for (std::size_t i = 0; i < text.size(); ++i) {
        const char ch = text[i];
        if (quote) {
            // The extra step passes over the escaped character, so an escaped quote does not close
            // the name. It may carry i beyond the end, where the loop test stops.
            if (ch == '\\')
                ++i;
            else if (ch == quote)
                quote = 0;
        } else if (ch == '"' || ch == '\'') {
            quote = ch;
        } else if (ch == ',' || ch == ';') {
            take(i);
        }
    }
    // The last entry has no separator behind it; after a trailing comma this piece is empty and is
    // dropped.
    take(text.size());
    return entries;
}

const char* EncodingText(TBodyEncoding encoding) {
    switch (encoding) {
        case TBodyEncoding::Bit8: return "8bit";
        case TBodyEncoding::QuotedPrintable: return "quoted-printable";
        case TBodyEncoding::Base64: return "base64";
        // Leaves the switch for the shared return, which also serves a value outside the
        // enumeration.
        case TBodyEncoding::Bit7: break;
    }
    return "7bit";
}

std::string DateText(const TDateParts& local) {
    char text[64];
    // The clamps protect the two table lookups; the other numbers are printed as given. The zone
    // is not part of this text.
    std::snprintf(text, sizeof text, "%s, %d %s %04d %02d:%02d:%02d", kDayNames[std::clamp(local.dayOfWeek, 0, 6)],
                  local.day, kMonthNames[std::clamp(local.month, 1, 12) - 1], local.year, local.hour, local.minute,
                  local.second);
    return text;
}

std::string ZoneText(int biasMinutes, bool known) {
    if (!known) return "-0000";
    // The sign is handled apart from the size: a bias of 300 gives "-0500", and -330 gives
    // "+0530".
    const int minutes = std::abs(biasMinutes);
    char text[16];
    std::snprintf(text, sizeof text, "%c%02d%02d", biasMinutes < 0 ? '+' : '-', minutes / 60 % 100, minutes % 60);
    return text;
}

std::string MessageIdText(const TDateParts& utc, const std::array<int, 4>& randoms, std::string_view host) {
    char text[96];
    // The mask keeps 15 bits, so each number is non-negative and fills exactly four hexadecimal
    // digits, even when the input is negative: -1 gives "7FFF".
    std::snprintf(text, sizeof text, "%04d%02d%02d%02d%02d%02d%03d.%04X%04X%04X%04X@", utc.year, utc.month, utc.day,
                  utc.hour, utc.minute, utc.second, utc.milliseconds, randoms[0] & 0x7FFF, randoms[1] & 0x7FFF,
                  randoms[2] & 0x7FFF, randoms[3] & 0x7FFF);
    return text + std::string(host);
}

std::string BoundaryText(const TDateParts& local) {
    // 3 January 2027 at 14:05 gives the digits 0103271405. The text contains blanks and "=", so as
    // a header parameter it has to stand between quotes.
    return "= Multipart Boundary " + TwoDigits(local.month) + TwoDigits(local.day) + TwoDigits(local.year % 100) +
           TwoDigits(local.hour) + TwoDigits(local.minute);
}

std::string TextContentType(const THeaderFields& fields) {
    return fields.contentType + "; charset=\"" + fields.charSet + "\"";
}

void AddAddressHeader(std::vector<std::string>& lines, std::string_view name, std::string_view value,
                      const THeaderFields& fields) {
    const std::string trimmed = Trim(value);
    if (trimmed.empty()) return;
    const std::string head = std::string(name) + ": ";
    // The value goes out as the caller wrote it, without being split or requoted. On the other
    // path even a plain address is taken apart and rebuilt, with ";" separators becoming commas.
    if (fields.allow8bitChars && !fields.foldHeaders) {
        lines.push_back(head + trimmed);
        return;
    }
    std::string list;
    for (const std::string& entry : SplitAddressList(trimmed)) {
        std::string friendlyName, address;
        SplitAddress(entry, friendlyName, address);
        std::string item;
        if (friendlyName.empty()) {
            item = address + ",";
        } else {
            if (fields.allow8bitChars || !TextNeedsEncoding(friendlyName)) {
                item = "\"";
                for (const char ch : friendlyName) {
                    // Escapes what SplitAddress unescapes, so a name holding a quote or a
                    // backslash survives the round trip.
                    if (ch == '"' || ch == '\\') item += '\\';
                    item += ch;
                }
                item += "\"";
            } else {
                // The header name uses up part of the first line: "To: " takes 4 of the 76 columns
                // and leaves 72.
                item = HdrEncodeInLine(friendlyName, HeaderSpecials(), EncodedWordForm(fields), fields.charSet,
                                       76 - static_cast<int>(head.size()), fields.foldHeaders);
            }
            item += " <" + address + ">,";
        }
        // Every item carries its own trailing comma, so a blank is enough to join them; the comma
        // of the last item is removed after the loop.
        list += (list.empty() ? "" : " ") + item;
    }
    while (!list.empty() && list.back() == ',') list.pop_back();
    const std::string line = head + list;
    // A line that is not folded here may already hold line ends from the encoding, and
    // AddFoldedText turns those into separate entries.
    if (fields.foldHeaders && line.size() > 76)
        FoldHeaderToList(lines, line);
    else
        AddFoldedText(lines, line);
}

// Unlike an address header, an empty subject still produces its line.
void AddSubjectHeader(std::vector<std::string>& lines, const THeaderFields& fields) {
    const std::string subject = Trim(fields.subject);
    if (fields.allow8bitChars && !fields.foldHeaders) {
        lines.push_back("Subject: " + subject);
    } else if (!fields.allow8bitChars && TextNeedsEncoding(subject)) {
        AddFoldedText(lines, "Subject: " + HdrEncodeInLine(subject, HeaderSpecials(), EncodedWordForm(fields),
                                                           fields.charSet, 66, fields.foldHeaders));
    } else {
        FoldHeaderToList(lines, "Subject: " + subject);
    }
}

std::vector<std::string> BuildHeaderLines(const THeaderFields& fields) {
    std::vector<std::string> lines;
    AddAddressHeader(lines, "Reply-To", fields.replyTo, fields);
    AddAddressHeader(lines, "Return-Path", fields.returnPath, fields);
    AddAddressHeader(lines, "From", fields.from, fields);
    AddAddressHeader(lines, "To", fields.to, fields);
    AddAddressHeader(lines, "Cc", fields.cc, fields);
    AddSubjectHeader(lines, fields);
    // A blank sender falls back to the From value; if that is blank too, AddAddressHeader adds
    // nothing.
    AddAddressHeader(lines, "Sender", Trim(fields.sender).empty() ? fields.from : fields.sender, fields);
    lines.push_back("Mime-Version: 1.0");
    lines.push_back("Content-Type: " + TextContentType(fields));
    lines.push_back("Date: " + fields.date);
    // Zero and values outside 1..5 add none of the three priority lines. Values 1 and 2 count as
    // urgent, 4 and 5 as non-urgent.
    if (fields.priority >= 1 && fields.priority <= 5) {
        lines.push_back("X-Priority: " + std::to_string(fields.priority));
        if (fields.priority <= 2) {
            lines.push_back("Priority: urgent");
            lines.push_back("X-MSMail-Priority: High");
        } else if (fields.priority == 3) {
            lines.push_back("Priority: Normal");
            lines.push_back("X-MSMail-Priority: Normal");
        } else {
            lines.push_back("Priority: non-urgent");
            lines.push_back("X-MSMail-Priority: Low");
        }
    }
    lines.push_back("Message-ID: <" + fields.messageId + ">");
    // The receipt goes to the From value, so without one the request is left out.
    if (fields.confirmReceipt && !Trim(fields.from).empty())
        lines.push_back("Disposition-Notification-To: " + Trim(fields.from));
    lines.push_back("X-Mailer: SmtpCli Component V6.4");
    return lines;
}

std::string DotStuffed(std::string_view line) {
    // In SMTP a line holding a single "." ends the message, and the receiver removes one leading
    // dot from other lines. So "." travels as ".." and ".a" as "..a". This must be applied once
    // per body line, and not to the dot that really ends the message.
    if (!line.empty() && line[0] == '.') return "." + std::string(line);
    return std::string(line);
}

}  // namespace smtptext
