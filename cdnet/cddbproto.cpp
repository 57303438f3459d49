/*
 * Turns a disc's table of contents into the identifier and query of the CDDB protocol, and follows
 * a client's dialogue with a server through one number, State. State must name the awaited reply
 * before it arrives; the reply then enters whole through ProcessReplyLines or line by line through
 * ParseSessionLine, and State selects the parser. The parsers store what they read in Matches,
 * CDInfo, EntryLines and Sites, move State on and report through the events.
 */
#include "cdnet/cddbproto.h"

#include "cdnet/localcddb.h"
#include "platform/rtl/sysutils.h"


namespace {

// Adds the decimal digits, so 205 gives 2 + 0 + 5 = 7.
int DigitSum(std::uint32_t n) {
    int sum = 0;
    for (; n > 0; n /= 10) sum += static_cast<int>(n % 10);
    return sum;
}

std::uint32_t Seconds(const TTocEntry& entry) { return entry.Minute * 60u + entry.Second; }

// A second has 75 frames and a minute 60 * 75 = 4500, so 3:25 with frame 0 is 13500 + 1875 =
// 15375.
std::uint32_t FrameOffset(const TTocEntry& entry) { return entry.Minute * 4500u + entry.Second * 75u + entry.Frame; }

bool StartsWith(const std::wstring& line, std::wstring_view prefix) { return line.starts_with(prefix); }

bool StartsWithDigit(const std::wstring& line) { return !line.empty() && line[0] >= L'0' && line[0] <= L'9'; }

// The line's first three characters as a reply code; -1 when they are not
// all digits (or the line is empty).
int ReplyCode(const std::wstring& line) {
    const std::size_t n = line.size() < 3 ? line.size() : 3;
    if (n == 0) return -1;
    int code = 0;
    for (std::size_t i = 0; i < n; ++i) {
        if (line[i] < L'0' || line[i] > L'9') return -1;
        code = code * 10 + (line[i] - L'0');
    }
    return code;
}

// The first blank-separated word of text from pos on (pos moves past it and
// the blanks after it).
std::wstring NextWord(const std::wstring& text, std::size_t& pos) {
    while (pos < text.size() && text[pos] == L' ') ++pos;
    // At the end of text this equals text.size(), which substr accepts, so a missing word comes
    // back empty.
    const std::size_t start = pos;
    while (pos < text.size() && text[pos] != L' ') ++pos;
    std::wstring word = text.substr(start, pos - start);
    while (pos < text.size() && text[pos] == L' ') ++pos;
    return word;
}

}  // namespace

std::uint32_t ComputeDiscId(const TTocRecord& toc) {
    std::uint32_t n = 0;
    // Count is a byte and can exceed the 100 entries of Tracks, so the loop has a second bound.
    // Tracks at 0:02 and 3:25 (205 s) have the digit sums 2 and 7, so n is 9.
    for (int i = 0; i < toc.Count && i < MaxCddbTracks; ++i) n += static_cast<std::uint32_t>(DigitSum(Seconds(toc.Tracks[i])));
    const std::uint32_t t = Seconds(toc.LeadOut) - Seconds(toc.Tracks[0]);
    // With those two tracks and the lead-out at 7:02, t is 422 - 2 = 420, or 0x1A4, and the
    // identifier is 0x0901A402.
    return ((n % 255u) << 24) | (t << 8) | toc.Count;
}

std::wstring DiscIdText(std::uint32_t id, bool upperCase) {
    static constexpr wchar_t lower[] = L"0123456789abcdef";
    static constexpr wchar_t upper[] = L"0123456789ABCDEF";
    const wchar_t* digits = upperCase ? upper : lower;
    std::wstring text(8, L'0');
    for (int i = 7; i >= 0; --i, id >>= 4) text[static_cast<std::size_t>(i)] = digits[id & 0xF];
    return text;
}

std::string BuildQueryCommand(const TTocRecord& toc) {
    std::string command = "cddb query " + Latin1Bytes(DiscIdText(ComputeDiscId(toc), false));
    command += " " + std::to_string(toc.Count);
    // Offsets are in frames but the length after them is in whole seconds: the same two-track disc
    // gives "cddb query 0901a402 2 150 15375 422".
    for (int i = 0; i < toc.Count && i < MaxCddbTracks; ++i) command += " " + std::to_string(FrameOffset(toc.Tracks[i]));
    command += " " + std::to_string(Seconds(toc.LeadOut));
    return command;
}

std::string CddbUrlEncode(std::string_view text) {
    static constexpr char hex[] = "0123456789ABCDEF";
    std::string out;
    for (char c : text) {
        const auto b = static_cast<unsigned char>(c);
        if (b == ' ') {
            out += '+';
        } else if ((b >= '0' && b <= '9') || (b >= 'A' && b <= 'Z') || (b >= 'a' && b <= 'z')) {
            out += c;
        } else {
            // A literal plus lands here and becomes "%2B", which keeps it apart from an encoded
            // blank.
            out += '%';
            out += hex[b >> 4];
            out += hex[b & 0xF];
        }
    }
    return out;
}

std::string EmailToHelloUser(std::string_view email) {
    const std::size_t at = email.rfind('@');
    if (at == std::string_view::npos) return {};
    std::string hello(email);
    hello[at] = ' ';
    return hello;
}

std::wstring Latin1Text(std::string_view bytes) {
    std::wstring text;
    text.reserve(bytes.size());
    // The step through unsigned char keeps 0xE9 at U+00E9; a signed char would be sign-extended to
    // another character.
    for (char c : bytes) text += static_cast<wchar_t>(static_cast<unsigned char>(c));
    return text;
}

std::string Latin1Bytes(std::wstring_view text) {
    std::string bytes;
    bytes.reserve(text.size());
    // Characters above U+00FF lose their high bits, so U+20AC becomes the byte 0xAC.
    for (wchar_t c : text) bytes += static_cast<char>(c);
    return bytes;
}

std::vector<std::wstring> SplitStreamLines(const void* data, std::size_t size) {
    const auto* bytes = static_cast<const unsigned char*>(data);
    std::vector<std::wstring> lines;
    std::wstring line;
    for (std::size_t i = 0; i < size; ++i) {
        const unsigned char b = bytes[i];
        if (b == '\r' || b == '\n') {
            // The LF of a CR LF finds the line already empty and adds nothing, so the pair counts
            // as one end.
            if (!line.empty()) lines.push_back(std::move(line));
            // A moved-from string has an unspecified value, so it is emptied before the next byte
            // is added.
            line.clear();
        } else {
            line += static_cast<wchar_t>(b);
        }
    }
    if (!line.empty()) lines.push_back(std::move(line));
    return lines;
}

// ---------------------------------------------------------------------------
// TCustomCddb
// ---------------------------------------------------------------------------

TCustomCddb::TCustomCddb(TComponent* owner) : TComponent(owner) {}

TCustomCddb::~TCustomCddb() = default;

void TCustomCddb::SetNoteToUser(const std::string& value) { noteToUser_ = value.substr(0, 70); }

void TCustomCddb::SetLocalCDDBType(TLocalCDDBType value) {
    // The flag runs opposite to the enum: lctWIN is 0 but is stored as 1, so the value must not be
    // assigned directly.
    if (value == lctWIN) localCDDBTypeFlag_ = 1;
    else if (value == lctUNIX) localCDDBTypeFlag_ = 0;
}

void TCustomCddb::Status(const std::wstring& text) {
    if (OnStatusMessage) OnStatusMessage(this, text);
}

void TCustomCddb::DataExchange(const std::wstring& text) {
    if (OnDataExchange) OnDataExchange(this, text);
}

// Starts from answer 0, which takes the first match when there is no handler, then counts the
// filled slots. With three matches the answers 0 to 2 pass and 3 becomes -1; with none stored even
// 0 becomes -1.
std::int32_t TCustomCddb::AskMatch() {
    std::int32_t rightOne = 0;
    if (OnMatch) OnMatch(this, Matches, rightOne);
    int stored = 0;
    while (stored < MaxCddbMatches && !Matches[static_cast<std::size_t>(stored)].empty()) ++stored;
    return rightOne >= 0 && rightOne < stored ? rightOne : -1;
}

void TCustomCddb::ProcessReplyLines(const std::vector<std::wstring>& lines) {
    switch (State) {
    case 6:
        for (const std::wstring& line : lines) {
            DataExchange(line);
            ParseQueryLine(line);
        }
        // A reply that settled nothing (a list without its "." line, a
        // generic code, no lines at all) still ends the lookup.
        if (State != 3 && State != 5) {
            State = 5;
            Status(L"No match found");
        }
        break;
    case 11:
        for (const std::wstring& line : lines) {
            DataExchange(line);
            // A failed read has said so once; the rest of its reply is
            // only shown.
            if (State != 13) ParseReadLine(line);
        }
        // Only the "." line brings state 12, so an entry is parsed only once its end was seen; a
        // reply that stops short is still in 11 and fails.
        if (State == 12) {
            ParseEntry();
        } else if (State == 11) {
            State = 13;
            Status(L"Database entry is corrupt");
        }
        break;
    case 7:
        for (const std::wstring& line : lines) {
            DataExchange(line);
            ParseSitesLine(line);
        }
        break;
    case 14:
        for (const std::wstring& line : lines) {
            DataExchange(line);
            ParseSubmitReplyLine(line);
        }
        break;
    default:
        break;
    }
}

// Branch order matters: codes with a meaning of their own in a query come before the general digit
// test, which would otherwise swallow them, and what is left is a match line. 200 settles the
// lookup at once, while 210 and 211 leave State alone, so the list that follows is still parsed
// here until its "." line.
void TCustomCddb::ParseQueryLine(const std::wstring& line) {
    if (StartsWith(line, L"200")) {
        State = 3;
        Status(L"Found exact match");
        Matches.fill({});
        // Skips the code and its blank: "200 rock 0901a402 Artist / Title" is stored from "rock"
        // on. A bare "200" leaves an empty match, for which AskMatch returns -1.
        Matches[0] = Trim(line.size() > 4 ? std::wstring_view(line).substr(4) : std::wstring_view());
        if (AskMatch() == -1) {
            State = 5;
            return;
        }
        const std::size_t blank = Matches[0].find(L' ');
        CDInfo.Category = Trim(std::wstring_view(Matches[0]).substr(0, blank == std::wstring::npos ? blank : blank + 1));
        // Computed again from the table of contents, in upper case, not taken from the reply line.
        CDInfo.DiscId = DiscIdText(ComputeDiscId(CDInfo.TOC), true);
    } else if (StartsWith(line, L"210")) {
        Status(L"Found exact matches");
        Matches.fill({});
        Status(L"OK, receiving matches");
    } else if (StartsWith(line, L"211")) {
        Status(L"Found inexact matches");
        Matches.fill({});
        Status(L"OK, receiving matches");
    } else if (StartsWith(line, L"202")) {
        State = 5;
        Status(L"No match found");
    } else if (StartsWith(line, L"403")) {
        State = 5;
        Status(L"Database entry is corrupt");
    } else if (StartsWith(line, L"409")) {
        State = 5;
        Handshaken = 0;
        Status(L"No handshake");
    } else if (StartsWithDigit(line)) {
        ParseResponseCode(line);
    } else if (StartsWith(line, L".")) {
        // Set before AskMatch, so an OnMatch handler sees state 4; its answer then decides between
        // 3 and 5.
        State = 4;
        Status(L"Received matches");
        const std::int32_t rightOne = AskMatch();
        if (rightOne == -1) {
            State = 5;
            // An empty list, or an answer naming no stored match: the lookup
            // ends here, and says so.
            if (Matches[0].empty()) Status(L"No match found");
            return;
        }
        const std::wstring& m = Matches[static_cast<std::size_t>(rightOne)];
        const std::size_t blank = m.find(L' ');
        CDInfo.Category = m.substr(0, blank);
        // Takes eight characters after the first blank as the server wrote them: "misc 0901a402
        // Name" gives "misc" and "0901a402". A match without a blank is all category.
        CDInfo.DiscId = blank == std::wstring::npos ? std::wstring() : m.substr(blank + 1, 8);
        State = 3;
    } else {
        // A line of blanks trims to nothing and uses up no slot; once all 100 slots are full,
        // further matches are dropped.
        for (std::wstring& slot : Matches) {
            if (slot.empty()) {
                slot = Trim(line);
                break;
            }
        }
    }
}

void TCustomCddb::ParseReadLine(const std::wstring& line) {
    if (StartsWith(line, L"210")) {
        Status(L"OK, CDDB database entry follows");
        EntryLines.fill({});
    } else if (StartsWith(line, L"401")) {
        State = 13;
        Status(L"Specified CDDB entry not found");
    } else if (StartsWith(line, L"403")) {
        State = 13;
        Status(L"Database entry is corrupt");
    } else if (StartsWith(line, L"409")) {
        State = 13;
        Handshaken = 0;
        Status(L"No handshake");
    } else if (StartsWith(line, L"402")) {
    } else if (StartsWith(line, L".")) {
        State = 12;
        Status(EntryReadText);
    } else if (!line.empty() && (line[0] == L'#' || line[0] == L'T' || line[0] == L'D' || line[0] == L'E' ||
                                 line[0] == L'P')) {
        // These first characters are those of xmcd lines, such as comments, DTITLE, TTITLE0, EXTD
        // or PLAYORDER. Lines that find no free slot are dropped.
        for (std::wstring& slot : EntryLines) {
            if (slot.empty()) {
                slot = Trim(line);
                break;
            }
        }
    } else {
        // Must precede the call: with State at 13, ParseResponseCode leaves it there even for a
        // closing code such as 430.
        State = 13;
        ParseResponseCode(line);
    }
}

// Reports a code the calling parser did not claim. Apart from a few codes with their own text, the
// hundreds digit and the last two digits each add a part: 210 gives "Command OK, more
// server-to-client output follows". Digits without a text add nothing, so 601 reports an empty
// one.
void TCustomCddb::ParseResponseCode(const std::wstring& line) {
    const int code = ReplyCode(line);
    if (code < 0) {
        Status(L"Command unimplemented, incorrect, or program error");
        return;
    }
    switch (code) {
    case 402: Status(L"Server error"); return;
    case 408: Status(L"CGI environment error"); return;
    case 500: Status(L"Command syntax error, command unknown, command unimplemented"); return;
    // Returns before the general rule for codes ending in 30, so the handshake is cleared but
    // State stays as it is.
    case 530:
        Handshaken = 0;
        Status(L"Server error, server timeout");
        return;
    default: break;
    }
    std::wstring text;
    switch (code / 100) {
    case 1: text = L"Informative message"; break;
    case 2: text = L"Command OK"; break;
    case 3: text = L"Command OK so far"; break;
    case 4: text = L"Command OK, but cannot be performed"; break;
    case 5: text = L"Command unimplemented, incorrect, or program error"; break;
    default: break;
    }
    switch (code % 100) {
    case 0: text += L", ready for further commands"; break;
    case 10: text += L", more server-to-client output follows"; break;
    case 20: text += L", more client-to-server input follows"; break;
    case 30:
        text += L", connection will close";
        if (State != 13) State = -1;
        Handshaken = 0;
        break;
    default: break;
    }
    Status(text);
}

void TCustomCddb::ParseSitesLine(const std::wstring& line) {
    if (StartsWith(line, L"210")) {
        Sites.fill({});
        Status(L"OK, receiving sites");
    } else if (StartsWith(line, L"401")) {
        State = 19;
        Status(L"No site information available");
    } else if (StartsWith(line, L".")) {
        State = 8;
        Status(L"Got sites");
    } else {
        for (TServer& site : Sites) {
            if (!site.Site.empty()) continue;
            // pos carries the reading from word to word, so these calls must keep the order of the
            // line: "host http 80 /path N001 E002 Some Town" gives protocol 1, port 80 and the
            // description "Some Town". A missing word gives an empty text, or port 0.
            std::size_t pos = 0;
            site.Site = NextWord(line, pos);
            site.Protocol = UpperCase(NextWord(line, pos)) == L"HTTP" ? 1 : 0;
            site.Port = StrToIntDef(NextWord(line, pos), 0);
            site.Address = NextWord(line, pos);
            site.Location.Latitude = NextWord(line, pos);
            site.Location.Longitude = NextWord(line, pos);
            site.Location.Description = line.substr(pos);
            break;
        }
    }
}

// Here 500 and 501 concern the submission's headers, so they are tested before ParseResponseCode,
// which has another text for 500. A code not listed here leaves State alone unless it is a closing
// one such as 430.
void TCustomCddb::ParseSubmitReplyLine(const std::wstring& line) {
    if (StartsWith(line, L"200")) {
        State = 22;
        Status(L"OK, submission has been sent.");
    } else if (StartsWith(line, L"500")) {
        State = 23;
        Status(L"Missing required header information.");
    } else if (StartsWith(line, L"501")) {
        State = 23;
        Status(L"Invalid header information.");
    } else {
        ParseResponseCode(line);
    }
}

void TCustomCddb::ParseEntry() {
    // Kept aside because the parser and ReselectDrive both work on CDInfo, while the category
    // belongs to the chosen match.
    const std::wstring category = CDInfo.Category;
    // The entry parser of TLocalCDDB, which needs none of its database
    // folder (or the client text) to parse one entry.
    if (ParseXmcdEntry(CDInfo, EntryLines) == EntryCorrupt) Status(L"The entry is corrupt");
    // Runs after the parser, even for a corrupt entry, so that a successful read leaves TOC and
    // DiscId describing the disc in the drive.
    ReselectDrive();
    CDInfo.Category = category;
}

void TCustomCddb::LineSessionConnected() { State = 0; }

void TCustomCddb::LineSessionClosed() {
    // A session already ended, for example by a refused login (432), is not reported as closed a
    // second time.
    if (State == -1) return;
    State = -1;
    Status(L"Connection closed");
}

// State names the awaited reply: 0 the greeting, 1 the handshake, 9 the protocol level, 15 the
// last line before closing; 6, 7 and 11 share their parsers with HTTP replies. Each line is judged
// by the State the previous one left. Unlike ProcessReplyLines, reaching 12 here does not run
// ParseEntry; the EntryReadText status announces the entry.
void TCustomCddb::ParseSessionLine(const std::wstring& line) {
    DataExchange(line);
    switch (State) {
    case 0:
        if (StartsWith(line, L"200")) {
            State = 18;
            Status(L"OK, read/write allowed");
        } else if (StartsWith(line, L"201")) {
            State = 17;
            Status(L"OK, read only");
        } else if (StartsWith(line, L"432")) {
            State = -1;
            Status(L"No connections allowed: permission denied");
        } else if (StartsWith(line, L"433")) {
            State = -1;
            Status(L"No connections allowed: X users allowed, Y currently active");
        } else if (StartsWith(line, L"434")) {
            State = -1;
            Status(L"No connections allowed: system load too high");
        } else {
            ParseResponseCode(line);
        }
        break;
    case 1:
        // 402 means the handshake was made before, so it counts as success; ParseResponseCode
        // would report a server error.
        if (StartsWith(line, L"200") || StartsWith(line, L"402")) {
            State = 2;
            Handshaken = 1;
            Status(StartsWith(line, L"200") ? L"Handshake successful" : L"Already shook hands");
        } else if (StartsWith(line, L"431")) {
            State = -1;
            Handshaken = 0;
            Status(L"Handshake not successful, closing connection");
        } else {
            ParseResponseCode(line);
        }
        break;
    case 6: ParseQueryLine(line); break;
    case 7: ParseSitesLine(line); break;
    case 9:
        if (StartsWith(line, L"201") || StartsWith(line, L"502")) {
            State = 10;
            Status(StartsWith(line, L"201") ? L"OK, protocol level now: 5" : L"Protocol level already 5");
        } else if (StartsWith(line, L"501")) {
            State = 0;
            Status(L"Illegal protocol level");
        } else {
            ParseResponseCode(line);
        }
        break;
    case 11: ParseReadLine(line); break;
    case 15:
        // The content of the line does not matter: whatever arrives in this state ends the
        // session.
        State = -1;
        Status(L"Connection closed");
        break;
    default: ParseResponseCode(line); break;
    }
}

void TCustomCddb::AddSubmissionHeaders(std::string& line) const {
    if (!line.starts_with("Content-Length:")) return;
    // Each added header begins with CR LF and none is added after the last. A type other than
    // SUBMIT is sent as "test".
    line += "\r\nCategory: " + Latin1Bytes(Trim(CDInfo.Category)) + "\r\nDiscid: " + Latin1Bytes(Trim(CDInfo.DiscId)) + "\r\nUser-Email: " + EmailUser +
            "\r\nSubmit-Mode: " + (SubmissionType == SUBMIT ? "submit" : "test") + "\r\nX-Cddbd-Note: " + noteToUser_;
}

void TCustomCddb::SmtpRequestFailed(const std::string& requestName, const std::string& errorText) {
    State = 21;
    Status(Latin1Text("CDDB Component Internal Error: TSmtpCli." + requestName + " failed because of error \"" + errorText +
                 "\""));
}

void TCustomCddb::AddNoteToFromLine(std::string& line) const {
    if (line.starts_with("From:")) line += "\r\nX-Cddbd-Note: " + noteToUser_;
}
