// The CD-database protocol as the client speaks it, without sockets or
// drives: the disc identifier of a table of contents, the query command, the
// encoding of the values of a request, the cutting of a reply into lines, and
// TCustomCddb, which holds the client's state and parses every reply line
// into it. TCddb (cdnet/cddb.h) adds the drives, the HTTP, line and mail
// connections and the requests. Needs no Win32 call, so that the reply
// parsers can be fuzzed natively.
//
// Text: reply bytes become wide text once, as ISO-8859-1 (the database's
// encoding at protocol level 5), in SplitStreamLines. The values a request
// carries (host, hello words, category, identifier) are bytes.
#pragma once

#include "cdnet/cddbtypes.h"
#include "platform/rtl/classes.h"

#include <array>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

enum TServerType : std::uint8_t { CDDBP = 0, HTTP = 1 };
enum TSubmissionType : std::uint8_t { TEST = 0, SUBMIT = 1 };
enum TLocalCDDBType : std::uint8_t { lctWIN = 0, lctUNIX = 1 };

// One match line of a query reply per slot; the first empty slot ends them.
constexpr int MaxCddbMatches = 100;
using TMatchArray = std::array<std::wstring, MaxCddbMatches>;

struct TLocation {
    std::wstring Latitude, Longitude, Description;
};

// One site of a sites reply.
struct TServer {
    std::wstring Site, Address;
    std::uint8_t Protocol = 0;  // 1 for an HTTP site
    std::int32_t Port = 0;
    TLocation Location;
};
constexpr int MaxCddbSites = 100;
using TServerArray = std::array<TServer, MaxCddbSites>;

using TStatusEvent = std::function<void(TObject* sender, const std::wstring& status)>;
using TMatchEvent = std::function<void(TObject* sender, const TMatchArray& matches, std::int32_t& rightOne)>;

// The disc identifier of a table of contents: the digit sums of the tracks'
// start seconds mod 255 in the top byte, the seconds from the first track to
// the lead-out in the middle 16 bits, the track count in the low byte, in
// unsigned 32-bit arithmetic (a playing time past 65535 s spills into the top
// byte, as the identifier is defined).
std::uint32_t ComputeDiscId(const TTocRecord& toc);
// The identifier as exactly eight hexadecimal digits, leading zeros kept.
std::wstring DiscIdText(std::uint32_t id, bool upperCase);

// "cddb query <id> <count> <frame offset>... <disc seconds>", the id in
// lower case.
std::string BuildQueryCommand(const TTocRecord& toc);

// A blank becomes "+", digits and ASCII letters stay, every other byte
// becomes "%" and two upper-case hexadecimal digits.
std::string CddbUrlEncode(std::string_view text);

// The address with its last at sign replaced by a blank, so that user and
// host become two words of the hello; "" for an address without one.
std::string EmailToHelloUser(std::string_view email);

// Bytes as the characters of the same codes (ISO-8859-1), and back (each
// character's low byte).
std::wstring Latin1Text(std::string_view bytes);
std::string Latin1Bytes(std::wstring_view text);

// The reply's lines: a line ends at CR, LF or CR LF, a last line without an
// end counts, empty lines are skipped. Each byte becomes the character of
// the same code (ISO-8859-1).
std::vector<std::wstring> SplitStreamLines(const void* data, std::size_t size);

// The client's state and its reply parsers. Every status goes through
// OnStatusMessage, every reply line first through OnDataExchange. The
// parsers never raise on what a server sends.
class TCustomCddb : public TComponent {
    AE_CLASS(TCustomCddb, TComponent)
public:
    // State -1, nothing handshaken, no matches, entry lines or sites.
    explicit TCustomCddb(TComponent* owner);
    ~TCustomCddb() override;

    // Replies ---------------------------------------------------------------

    // The lines of one HTTP reply, decided by the state the reply started
    // in: a query reply (6) line by line through ParseQueryLine, ending as
    // state 5 "No match found" when no match was settled; a read reply (11)
    // through ParseReadLine until a line fails the read, then ParseEntry
    // when the "." line came, or "Database entry is corrupt" when it did
    // not; a sites reply (7) through ParseSitesLine; a submission reply (14)
    // through ParseSubmitReplyLine. Other states ignore the reply.
    void ProcessReplyLines(const std::vector<std::wstring>& lines);

    void ParseQueryLine(const std::wstring& line);
    void ParseReadLine(const std::wstring& line);
    // A generic reply code: its text by the code; a code that is not a
    // number is taken as an error ("Command unimplemented, incorrect, or
    // program error"). "Connection will close" codes set state -1, except
    // in a failed read (13), which stays failed.
    void ParseResponseCode(const std::wstring& line);
    void ParseSitesLine(const std::wstring& line);
    void ParseSubmitReplyLine(const std::wstring& line);
    // Hands EntryLines to the entry parser ("The entry is corrupt" when it
    // refuses them), then ReselectDrive; the category is kept.
    void ParseEntry();

    // The line session over a plain connection: connected (state 0),
    // closed (state -1 with "Connection closed" unless idle already), and
    // one received line, parsed by the state.
    void LineSessionConnected();
    void LineSessionClosed();
    void ParseSessionLine(const std::wstring& line);

    // The POST submission's request-line hook: after the "Content-Length:"
    // line the submission's header lines are appended to it.
    void AddSubmissionHeaders(std::string& line) const;
    // The mail submission: the failure status of a request (named
    // "Connect", "Helo", "Mail" or "Quit") with the client's error text,
    // state 21; and the "From:" header line with the note appended.
    void SmtpRequestFailed(const std::string& requestName, const std::string& errorText);
    void AddNoteToFromLine(std::string& line) const;

    // Re-reads the current drive's table of contents into CDInfo.TOC and
    // recomputes CDInfo.DiscId; true when it was read.
    virtual bool ReselectDrive() = 0;

    // Properties ------------------------------------------------------------

    const std::string& NoteToUser() const { return noteToUser_; }
    // Keeps at most the first 70 characters.
    void SetNoteToUser(const std::string& value);
    TLocalCDDBType LocalCDDBType() const { return localCDDBTypeFlag_ == 1 ? lctWIN : lctUNIX; }
    // Any value but the two is ignored.
    void SetLocalCDDBType(TLocalCDDBType value);

    std::string EmailUser, EmailSubmit, EmailTestSubmit;
    TSubmissionType SubmissionType = TEST;
    std::string ClientName = "CddbClient", ClientVersion = "1.0", ClientComments;

    // Run-time state ----------------------------------------------------------

    std::int32_t State = -1;
    std::uint8_t Handshaken = 0;
    TCDInfo CDInfo;
    TMatchArray Matches;
    TEntryArray EntryLines;
    TServerArray Sites;

    // Events ------------------------------------------------------------------

    TStatusEvent OnStatusMessage;
    TStatusEvent OnDataExchange;
    // Asked which match is the disc (RightOne, 0 first; -1 none). When not
    // assigned the first match is taken.
    TMatchEvent OnMatch;

    // The status texts the owner compares with.
    static constexpr const wchar_t* EntryReadText = L"Entry read";

protected:
    void Status(const std::wstring& text);
    void DataExchange(const std::wstring& text);
    // OnMatch's answer, with an answer outside the stored matches taken as
    // -1.
    std::int32_t AskMatch();

private:
    std::string noteToUser_ = "Submitted with the CD-database client";
    std::uint8_t localCDDBTypeFlag_ = 0;  // 1 lctWIN, 0 lctUNIX
};
