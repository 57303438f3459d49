// The CD-database client, run in the CD prefix against the scripted
// CD-database peer (tests/peers/cddbpeer.py, one port per scenario) and the
// refused port. The first fixture drive holds a disc with tracks at 0:02:00,
// 3:10:45 and 7:00:20 and its lead-out at 10:00:00; the client carries the
// property values of the Load Audio CD dialog's design.
#include "cdnet/cddb.h"
#include "cdnet/httpprot.h"
#include "cdnet/localcddb.h"
#include "cdnet/smtpprot.h"
#include "cdnet/wsocket.h"
#include "platform/rtl/streams.h"
#include "tests/cdnet/cddbdiscs.h"
#include "tests/cdnet/peerclient.h"
#include "tests/support/cdfixtures.h"
#include "tests/support/testsupport.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <ostream>
#include <string>
#include <utility>
#include <vector>

namespace {

using TStatusLog = std::vector<std::pair<int, std::wstring>>;

// Builds a raw table of contents as a drive returns it: a 4-byte header, one 8-byte descriptor per
// track and one for the lead-out. The buffer has room for 99 tracks and the lead-out, since 4 + 8
// * 100 is 804. Nothing checks the number of starts, so a longer list would write past the end.
std::vector<std::uint8_t> RawTocOf(const std::vector<std::uint32_t>& starts, std::uint32_t leadOut) {
    std::vector<std::uint8_t> raw(804, 0);
    const std::size_t n = starts.size();
    // The length field leaves out its own two bytes, so it counts the two track numbers and the n
    // + 1 descriptors. Three tracks give 2 + 8 * 4 = 34, stored high byte first in the next two
    // lines.
    const std::size_t length = 2 + 8 * (n + 1);
    raw[0] = static_cast<std::uint8_t>(length >> 8);
    raw[1] = static_cast<std::uint8_t>(length);
    raw[2] = 1;
    raw[3] = static_cast<std::uint8_t>(n);
    // Positions go in as minute, second and frame, with 75 frames to a second and 4500 to a
    // minute. 14295 becomes 3, 10 and 45: 14295 / 4500 is 3, 14295 / 75 is 190 and 190 % 60 is 10,
    // and 14295 % 75 is 45.
    auto put = [&](std::size_t at, std::uint8_t number, std::uint32_t frames) {
        const std::uint8_t bytes[8] = {0, 0x10, number, 0, 0, static_cast<std::uint8_t>(frames / 4500),
                                       static_cast<std::uint8_t>(frames / 75 % 60), static_cast<std::uint8_t>(frames % 75)};
        std::copy(bytes, bytes + 8, raw.begin() + static_cast<std::ptrdiff_t>(at));
    };
    for (std::size_t i = 0; i < n; ++i) put(4 + 8 * i, static_cast<std::uint8_t>(i + 1), starts[i]);
    // 0xAA is the track number that marks the lead-out in a CD table of contents. With three
    // tracks its descriptor starts at byte 28, right behind the last track's.
    put(4 + 8 * n, 0xAA, leadOut);
    return raw;
}

// Makes the decoded counterpart of RawTocOf for tests that hand a table of contents straight to
// the identifier and query code, without a drive. Track n is stored at index n - 1, and the same
// frame arithmetic is used, so both helpers describe the same disc for the same arguments.
TTocRecord TocOf(const std::vector<std::uint32_t>& starts, std::uint32_t leadOut) {
    TTocRecord toc;
    toc.Count = static_cast<std::uint8_t>(starts.size());
    auto entry = [](std::uint32_t frames) {
        TTocEntry e;
        e.Minute = static_cast<std::uint8_t>(frames / 4500);
        e.Second = static_cast<std::uint8_t>(frames / 75 % 60);
        e.Frame = static_cast<std::uint8_t>(frames % 75);
        // Every entry starts out as audio, marked by -1; the lead-out is set back to 0 below, and
        // a caller with data tracks has to clear theirs itself.
        e.IsAudio = -1;
        return e;
    };
    for (std::size_t i = 0; i < starts.size(); ++i) toc.Tracks[i] = entry(starts[i]);
    toc.LeadOut = entry(leadOut);
    toc.LeadOut.IsAudio = 0;
    return toc;
}

// The same disc in absolute frames: 150 is 0:02:00, 14295 is 3:10:45, 31520 is 7:00:20, and the
// lead-out below, 45000, is 10:00:00. The identifier 12025603 and the query text expected further
// down follow from these four numbers, so changing one means working them out again.
const std::vector<std::uint32_t> kExampleStarts = {150, 14295, 31520};
constexpr std::uint32_t kExampleLeadOut = 45000;

std::string LogText(const TStatusLog& log) {
    std::string text;
    for (const auto& [state, status] : log) text += "\n  " + std::to_string(state) + " " + testsupport::Narrow(status);
    return text;
}

// Counts the lines in front of the first empty one, or up to MaxEntryLines when the array is full.
// An empty line in the middle would end the count early.
int EntryLineCount(const TEntryArray& lines) {
    int n = 0;
    while (n < MaxEntryLines && !lines[static_cast<std::size_t>(n)].empty()) ++n;
    return n;
}

// Installs the fixture drives for each test and supplies clients, the two pumping helpers and the
// status log. The clients are locals of the test bodies, so they are gone before the drives and
// the log that their callback writes to.
class Cddb : public testing::Test {
protected:
    Cddb() {
        discs_ = CdFixtureDiscs();
        // The first disc's table of contents has to be replaced before the loop below installs the
        // drives, as the tests count on reading the example disc from drive 0.
        discs_[0].RawToc = RawTocOf(kExampleStarts, kExampleLeadOut);
        for (const TCdFixtureDiscData& disc : discs_) fixtures_.push_back(InstallCdFixture(disc));
    }

    // A client for the peer's scenario (a port of the cddb peer, or the
    // refused port), with the dialog's design values and a status log.
    std::unique_ptr<TCddb> Client(const std::string& scenario, const std::string& kind = "cddb") {
        const std::uint16_t port = peers::Port(kind, scenario);
        // A function that returns a value can't use ASSERT, so a missing port is noted as a
        // failure here and the client is still built, with port 0.
        EXPECT_NE(port, 0) << "no port for " << scenario;
        auto cddb = std::make_unique<TCddb>(nullptr);
        cddb->LocalCDDBPath = L".\\";
        cddb->LocalCDDBDLLPath = L".\\";
        cddb->SetLocalCDDBType(lctWIN);
        cddb->SetNoteToUser("vosslane");
        cddb->EmailUser = "vosslane@example.com";
        cddb->EmailSubmit = "vosslane@example.com";
        cddb->EmailTestSubmit = "vosslane@example.com";
        cddb->ServerType = HTTP;
        cddb->SetProxyPort("80");
        cddb->MailServerPort = "smtp";
        cddb->ClientName = "vosslane";
        cddb->ClientVersion = "2.0";
        cddb->ClientComments = "vosslane";
        cddb->ServerAddr = "127.0.0.1";
        cddb->ServerPort = std::to_string(port);
        TCddb* raw = cddb.get();
        // Each status is stored with the state the client has at the moment of the call, so the
        // expected logs also pin down whether the state changes before or after the message. The
        // handler is attached last, which keeps the construction and the settings above out of the
        // log. The raw pointer stays valid because the client owns the handler that holds it.
        cddb->OnStatusMessage = [this, raw](TObject*, const std::wstring& s) { log_.emplace_back(raw->State, s); };
        return cddb;
    }

    // Sends the query and pumps until its reply has been handled.
    void Query(TCddb& cddb) {
        // State 6 lasts while a query is running, and any other value means the reply or a failure
        // has been handled. A failed ASSERT in here leaves the helper but not the calling test,
        // which goes on to its own checks.
        ASSERT_EQ(cddb.QueryCD(), 0);
        ASSERT_TRUE(peers::PumpUntil([&] { return cddb.State != 6; }, 60000)) << LogText(log_);
    }
    // The chosen match of the example disc, then the read, pumped to its end.
    void Read(TCddb& cddb) {
        cddb.CDInfo.Category = L"rock";
        cddb.CDInfo.DiscId = L"12025603";
        // ReadCDInfo refuses to run without a successful query, so the state a match would have
        // left is set by hand. This lets a scenario be read without querying it first.
        cddb.State = 3;
        ASSERT_EQ(cddb.ReadCDInfo(), 0);
        // State 11 is the running read; it ends in 12 for an entry read, 13 for a failed one or 16
        // for an HTTP failure.
        ASSERT_TRUE(peers::PumpUntil([&] { return cddb.State != 11; }, 60000)) << LogText(log_);
    }

    TFixtureDisc& FirstDrive() { return *fixtures_[0]; }

    std::vector<TCdFixtureDiscData> discs_;
    std::vector<std::unique_ptr<TFixtureDisc>> fixtures_;
    TStatusLog log_;
};

// ---------------------------------------------------------------------------
// Identifier and request
// ---------------------------------------------------------------------------

TEST_F(Cddb, ConstructionReadsTheFirstDriveAndWiresTheLineSocket) {
    auto cddb = Client("exact");
    EXPECT_TRUE(cddb->InternalTOCRetrieve);
    EXPECT_EQ(cddb->State, -1);
    // The constructor has already read the table of contents, although the identifier stays empty
    // until SelectDrive is called.
    EXPECT_EQ(cddb->CDInfo.TOC.Count, 3);
    EXPECT_EQ(cddb->CDInfo.TOC.Tracks[1].Minute, 3);
    EXPECT_EQ(cddb->CDInfo.TOC.Tracks[1].Second, 10);
    EXPECT_EQ(cddb->CDInfo.TOC.Tracks[1].Frame, 45);
    EXPECT_EQ(cddb->CDInfo.DiscId, L"");  // no disc id until a drive is selected
    EXPECT_EQ(cddb->ServerAddr, "127.0.0.1");
    EXPECT_EQ(cddb->LineSocket->Port(), "8880");
    EXPECT_EQ(cddb->LineSocket->Proto(), "tcp");
    EXPECT_TRUE(cddb->LineSocket->LineMode());
    EXPECT_EQ(cddb->LineSocket->LineEnd, "\r\n");
    EXPECT_EQ(cddb->HttpClient->RcvdStream, cddb->ReceiveStream.get());
    EXPECT_EQ(cddb->HttpClient->SendStream, cddb->SendStream.get());
    EXPECT_EQ(cddb->ProxyPort(), "80");
    // SetProxyPort passes the value on to the HTTP client as well; both copies have to agree.
    EXPECT_EQ(cddb->HttpClient->ProxyPort, "80");
}

// Builds the client directly, since Client() would overwrite most of the values checked here. The
// fixture is still needed for its drives, which the constructor reads.
TEST_F(Cddb, ConstructorDefaults) {
    TCddb cddb(nullptr);
    EXPECT_EQ(cddb.ServerAddr, "gnudb.gnudb.org");
    EXPECT_EQ(cddb.LineSocket->Addr(), "gnudb.gnudb.org");
    EXPECT_EQ(cddb.ServerAdditionalAddr, "/~cddb/cddb.cgi");
    EXPECT_EQ(cddb.ServerPort, "");
    EXPECT_EQ(cddb.ServerType, CDDBP);
    EXPECT_EQ(cddb.SubmissionType, TEST);
    EXPECT_EQ(cddb.LocalCDDBType(), lctUNIX);
    EXPECT_EQ(cddb.LocalCDDBPath, L".\\");
    EXPECT_EQ(cddb.LocalCDDBDLLPath, L".\\LocalCDDB.dll");
    EXPECT_EQ(cddb.MailServerPort, cddb.SmtpClient->Port());
    EXPECT_EQ(cddb.EmailUser, "");
    EXPECT_EQ(cddb.Handshaken, 0);
    EXPECT_EQ(cddb.Sites[0].Site, L"");
}

TEST(CddbServerSetting, HostAndPortWithTheDefaultsForWhatItLeavesOut) {
    struct Case {
        const char* setting;
        const char* host;
        const char* port;
    };
    for (const Case& c : {Case{"", "gnudb.gnudb.org", "80"}, Case{"   ", "gnudb.gnudb.org", "80"},
                          Case{"cddb.example.org", "cddb.example.org", "80"},
                          Case{"cddb.example.org:8880", "cddb.example.org", "8880"},
                          Case{" 127.0.0.1 : 5000 ", "127.0.0.1", "5000"}, Case{":8080", "gnudb.gnudb.org", "8080"},
                          Case{"cddb.example.org:", "cddb.example.org", "80"}}) {
        SCOPED_TRACE(c.setting);
        std::string host = "stale", port = "stale";
        SplitCddbServer(c.setting, host, port);
        EXPECT_EQ(host, c.host);
        EXPECT_EQ(port, c.port);
    }
}

TEST_F(Cddb, NoteToUserKeepsSeventyCharactersAndTheDatabaseTypeOnlyItsTwoValues) {
    auto cddb = Client("exact");
    cddb->SetNoteToUser(std::string(69, 'a'));
    EXPECT_EQ(cddb->NoteToUser().size(), 69u);
    // 72 characters go in and the first 70 remain, so neither the last b nor the c survives.
    cddb->SetNoteToUser(std::string(71, 'b') + "c");
    EXPECT_EQ(cddb->NoteToUser(), std::string(70, 'b'));
    cddb->SetLocalCDDBType(lctUNIX);
    EXPECT_EQ(cddb->LocalCDDBType(), lctUNIX);
    // A value outside the enumeration is ignored and the earlier setting stays. It is lctUNIX at
    // this point, which differs from the lctWIN that Client() sets, so a reset to that value would
    // show.
    cddb->SetLocalCDDBType(static_cast<TLocalCDDBType>(7));
    EXPECT_EQ(cddb->LocalCDDBType(), lctUNIX);
    cddb->SetLocalCDDBType(lctWIN);
    EXPECT_EQ(cddb->LocalCDDBType(), lctWIN);
}

TEST_F(Cddb, TheExampleDiscGivesItsIdentifierAndQuery) {
    auto cddb = Client("exact");
    ASSERT_TRUE(cddb->SelectDrive(0));
    // The first byte is the digit sum of the start seconds: 2, 190 and 420 give 2 + 10 + 6 = 18,
    // or 0x12. The middle two bytes are the playing time from the first track to the lead-out, 600
    // - 2 = 598, or 0x0256, and the last is the track count, 3.
    EXPECT_EQ(cddb->CDInfo.DiscId, L"12025603");
    // The query carries the identifier, the track count, the starts in frames and finally the disc
    // length in whole seconds, 45000 / 75 = 600.
    EXPECT_EQ(BuildQueryCommand(cddb->CDInfo.TOC), "cddb query 12025603 3 150 14295 31520 600");
    EXPECT_EQ(cddb->CurrentDriveLetter(), discs_[0].Letter);
}

TEST_F(Cddb, ThePeerReceivesTheQueryRequestLine) {
    auto cddb = Client("exact");
    ASSERT_TRUE(cddb->SelectDrive(0));
    std::vector<std::wstring> exchanged;
    cddb->OnDataExchange = [&](TObject*, const std::wstring& s) { exchanged.push_back(s); };
    Query(*cddb);
    const std::string log = peers::ReadTranscript("cddb-requests.log");
    // The greeting comes from EmailUser, split at the at sign and encoded, so its dot turns into
    // %2E. The client name and version follow without encoding, which is why the dot in 2.0 stays
    // as it is.
    EXPECT_NE(log.find("GET /~cddb/cddb.cgi?cmd=cddb+query+12025603+3+150+14295+31520+600"
                       "&hello=vosslane+example%2Ecom+vosslane+2.0&proto=5 HTTP/1.0\n"),
              std::string::npos)
        << log;
    // Stops the test before the two indexed reads below if the request or the reply was not
    // reported.
    ASSERT_GE(exchanged.size(), 2u);
    // The request is reported as a full URL with a line end, whereas the reply line comes without
    // one.
    EXPECT_EQ(exchanged[0], L"http://127.0.0.1:" + std::wstring(cddb->ServerPort.begin(), cddb->ServerPort.end()) +
                                L"/~cddb/cddb.cgi?cmd=cddb+query+12025603+3+150+14295+31520+600"
                                L"&hello=vosslane+example%2Ecom+vosslane+2.0&proto=5\r\n");
    EXPECT_EQ(exchanged[1], L"200 rock 12025603 Some Artist / Some Title");
}

TEST_F(Cddb, ReadUrlCarriesCategoryAndIdAsTheyAreAndAnAddressWithoutAtSign) {
    auto cddb = Client("exact");
    // The blanks around the category must not reach the URL, where each would turn into another
    // plus sign and shift the words of the command.
    cddb->CDInfo.Category = L" rock ";
    cddb->CDInfo.DiscId = L"12025603";
    cddb->EmailUser = "vosslane";
    const std::string port = cddb->ServerPort;
    // An address without an at sign yields no user and host at all, so the greeting starts with
    // the plus sign that separates it from the client name.
    EXPECT_EQ(cddb->ReadUrl(), "http://127.0.0.1:" + port +
                                   "/~cddb/cddb.cgi?cmd=cddb+read+rock+12025603&hello=+vosslane+2.0&proto=5");
}

// Letters and digits pass through, a blank becomes a plus sign and the other bytes tried here
// become a percent sign with two upper-case hex digits. That includes the tilde, hyphen,
// underscore and dot, which many encoders leave alone. The last string gives its length because it
// starts with a zero byte that would otherwise end it.
TEST(CddbText, UrlEncoding) {
    const std::pair<std::string, std::string> cases[] = {
        {"", ""},
        {"abcXYZ019", "abcXYZ019"},
        {"a b", "a+b"},
        {"vosslane example.com", "vosslane+example%2Ecom"},
        {"~/-_.!*", "%7E%2F%2D%5F%2E%21%2A"},
        {"%+&=", "%25%2B%26%3D"},
        {std::string("\x00\x7F\x80\xE9\xFF", 5), "%00%7F%80%E9%FF"},
    };
    for (const auto& [in, out] : cases) EXPECT_EQ(CddbUrlEncode(in), out) << in;
}

TEST(CddbText, HelloUserAndHost) {
    const std::pair<std::string, std::string> cases[] = {
        {"vosslane@example.com", "vosslane example.com"},
        {"a@b@c.example", "a@b c.example"},
        {"@example.com", " example.com"},
        {"vosslane@", "vosslane "},
        {"vosslane", ""},
        {"", ""},
    };
    for (const auto& [in, out] : cases) EXPECT_EQ(EmailToHelloUser(in), out) << in;
}

// Carriage return and line feed each end a line, and empty lines are dropped, so CR LF doesn't
// produce an extra one. Text after the last line end still counts as a line. Each byte becomes the
// character of the same value, as with 0xE9 and U+00E9, and a zero byte stays in its line because
// the size is passed explicitly.
TEST(CddbText, StreamLines) {
    struct Case {
        std::string bytes;
        std::vector<std::wstring> lines;
    };
    const Case cases[] = {
        {"", {}},
        {"one", {L"one"}},
        {"one\r\ntwo\r\n", {L"one", L"two"}},
        {"one\ntwo\rthree", {L"one", L"two", L"three"}},
        {"\r\n\r\none\n\n\r\rtwo\r\n\r\n", {L"one", L"two"}},
        {"Caf\xE9\r\n\xFF", {L"Caf\u00E9", L"\u00FF"}},
        {std::string("a\0b\n", 4), {std::wstring(L"a\0b", 3)}},
    };
    for (const Case& c : cases) EXPECT_EQ(SplitStreamLines(c.bytes.data(), c.bytes.size()), c.lines) << c.bytes;
}

// ---------------------------------------------------------------------------
// Replies through the peer
// ---------------------------------------------------------------------------

struct TReplyCase {
    const char* Scenario;
    bool IsRead;
    // The state once pumping has ended, which can differ from the one in the last status: a list
    // of matches reports 4 with "Received matches" and then settles at 3.
    int FinalState;
    TStatusLog Statuses;  // after the request's own status
};

// GoogleTest finds this overload by argument type and uses it to describe the parameter; without
// it a failing case would be shown as raw bytes.
void PrintTo(const TReplyCase& c, std::ostream* os) { *os << (c.IsRead ? "read of " : "query of ") << c.Scenario; }

class CddbReplies : public Cddb, public testing::WithParamInterface<TReplyCase> {};

TEST_P(CddbReplies, StateAndStatuses) {
    const TReplyCase& c = GetParam();
    auto cddb = Client(c.Scenario);
    ASSERT_TRUE(cddb->SelectDrive(0));
    cddb->Handshaken = 1;
    // Drops anything SelectDrive reported, so that the log starts with the request's own status.
    log_.clear();
    if (c.IsRead) Read(*cddb);
    else Query(*cddb);
    // The request's status is expected with state 6 or 11, which means the client changes its
    // state before it reports.
    TStatusLog expected = {{c.IsRead ? 11 : 6, c.IsRead ? L"Reading CD info" : L"Querying CD"}};
    expected.insert(expected.end(), c.Statuses.begin(), c.Statuses.end());
    EXPECT_EQ(log_, expected) << "got" << LogText(log_) << "\nexpected" << LogText(expected);
    EXPECT_EQ(cddb->State, c.FinalState);
    // A failed read says so exactly once.
    if (c.FinalState == 13) {
        int inFailed = 0;
        // The comparison adds 1 for each status logged in state 13, so a parser that reported the
        // failure and then ended the read with a second message would be caught.
        for (const auto& entry : log_) inFailed += entry.first == 13;
        EXPECT_EQ(inFailed, 1);
    }
}

const std::wstring kFollows = L"OK, CDDB database entry follows";
const std::wstring kUnimplemented = L"Command unimplemented, incorrect, or program error";

INSTANTIATE_TEST_SUITE_P(
    Table, CddbReplies,
    testing::Values(
        TReplyCase{"exact", false, 3, {{3, L"Found exact match"}}},
        TReplyCase{"exacts", false, 3,
                   {{6, L"Found exact matches"}, {6, L"OK, receiving matches"}, {4, L"Received matches"}}},
        TReplyCase{"inexact", false, 3,
                   {{6, L"Found inexact matches"}, {6, L"OK, receiving matches"}, {4, L"Received matches"}}},
        TReplyCase{"nomatch", false, 5, {{5, L"No match found"}}},
        TReplyCase{"corrupt", false, 5, {{5, L"Database entry is corrupt"}}},
        TReplyCase{"nohandshake", false, 5, {{5, L"No handshake"}}},
        TReplyCase{"noend", false, 5,
                   {{6, L"Found inexact matches"}, {6, L"OK, receiving matches"}, {5, L"No match found"}}},
        TReplyCase{"html", false, 5, {{5, L"No match found"}}},
        TReplyCase{"empty", false, 5, {{5, L"No match found"}}},
        TReplyCase{"generic", false, 5,
                   {{6, L"Command syntax error, command unknown, command unimplemented"}, {5, L"No match found"}}},
        TReplyCase{"closing", false, 5, {{-1, L"Command OK, connection will close"}, {5, L"No match found"}}},
        TReplyCase{"exact", true, 12, {{11, kFollows}, {12, L"Entry read"}}},
        TReplyCase{"notfound", true, 13, {{13, L"Specified CDDB entry not found"}}},
        TReplyCase{"corrupt", true, 13, {{13, L"Database entry is corrupt"}}},
        TReplyCase{"nohandshake", true, 13, {{13, L"No handshake"}}},
        TReplyCase{"html", true, 13, {{13, kUnimplemented}}},
        TReplyCase{"generic", true, 13, {{13, L"Command syntax error, command unknown, command unimplemented"}}},
        TReplyCase{"noend", true, 13, {{11, kFollows}, {13, L"Database entry is corrupt"}}},
        TReplyCase{"empty", true, 13, {{13, L"Database entry is corrupt"}}},
        TReplyCase{"refused", true, 12, {{11, kFollows}, {12, L"Entry read"}, {12, L"The entry is corrupt"}}},
        TReplyCase{"lines1100", true, 12, {{11, kFollows}, {12, L"Entry read"}, {12, L"The entry is corrupt"}}}),
    [](const testing::TestParamInfo<TReplyCase>& info) {
        // GoogleTest accepts only letters, digits and underscores in these names and wants them
        // unique. The prefix keeps scenarios used for both a query and a read, such as "corrupt",
        // apart; a new scenario name must not contain a hyphen or a dot.
        return std::string(info.param.IsRead ? "read_" : "query_") + info.param.Scenario;
    });

TEST_F(Cddb, AnExactMatchTakesTheCategoryFromTheReplyAndTheIdFromTheDisc) {
    auto cddb = Client("exact");
    ASSERT_TRUE(cddb->SelectDrive(0));
    // A disc whose identifier has letters, so that upper case shows.
    cddb->CDInfo.TOC = TocOf({150, 15020, 30420}, 10 * 4500 + 11 * 75 + 11);
    int asked = 0;
    // A single exact match is also offered through OnMatch, as a list with one line. The handler
    // leaves the index at its preset 0, which accepts that match.
    cddb->OnMatch = [&](TObject*, const TMatchArray& matches, std::int32_t& rightOne) {
        ++asked;
        EXPECT_EQ(matches[0], L"rock 12025603 Some Artist / Some Title");
        EXPECT_EQ(matches[1], L"");
        EXPECT_EQ(rightOne, 0);
    };
    Query(*cddb);
    EXPECT_EQ(asked, 1);
    EXPECT_EQ(cddb->State, 3);
    EXPECT_EQ(cddb->CDInfo.Category, L"rock");
    // Worked out from the replaced table of contents, not taken from the reply, which says
    // 12025603. The start seconds 2, 200 and 405 have the digit sum 2 + 2 + 9 = 13, or 0x0D; the
    // time is 611 - 2 = 609, or 0x0261; and there are 3 tracks.
    EXPECT_EQ(cddb->CDInfo.DiscId, L"0D026103");
}

TEST_F(Cddb, AListOfAHundredAndOneMatchesKeepsTheFirstHundred) {
    auto cddb = Client("list101");
    ASSERT_TRUE(cddb->SelectDrive(0));
    TMatchArray offered;
    cddb->OnMatch = [&](TObject*, const TMatchArray& matches, std::int32_t& rightOne) {
        offered = matches;
        // Picks the last index a full array has. Its line carries 99 in hex, 00000063, so the
        // identifier checked below proves that the chosen line was used and not the first one.
        rightOne = 99;
    };
    Query(*cddb);
    EXPECT_EQ(offered[0], L"misc 00000000 Artist 0 / Title 0");
    EXPECT_EQ(offered[99], L"misc 00000063 Artist 99 / Title 99");
    EXPECT_EQ(cddb->State, 3);
    EXPECT_EQ(cddb->CDInfo.Category, L"misc");
    EXPECT_EQ(cddb->CDInfo.DiscId, L"00000063");
}

TEST_F(Cddb, AMatchLineWithoutBlanksGivesItsWholeTextAsCategory) {
    auto cddb = Client("noblank");
    ASSERT_TRUE(cddb->SelectDrive(0));
    Query(*cddb);
    EXPECT_EQ(cddb->State, 3);
    EXPECT_EQ(cddb->CDInfo.Category, L"nomatchblanks");
    // SelectDrive had set the identifier to 12025603. It ends up empty here, so the old value is
    // not kept beside a category from another source.
    EXPECT_EQ(cddb->CDInfo.DiscId, L"");
}

TEST_F(Cddb, TheEntryIsReadIntoTheDiscRecordAndTheDriveReadAgain) {
    auto cddb = Client("exact");
    ASSERT_TRUE(cddb->SelectDrive(0));
    // Counted after SelectDrive, which talks to the drive itself, so that a higher number at the
    // end can only stem from the read.
    const std::size_t sentBefore = FirstDrive().Sent().size();
    Read(*cddb);
    EXPECT_EQ(cddb->State, 12);
    EXPECT_EQ(cddb->CDInfo.Category, L"rock");
    EXPECT_EQ(cddb->CDInfo.DiscId, L"12025603");
    EXPECT_EQ(cddb->CDInfo.Artist, L"Some Artist");
    EXPECT_EQ(cddb->CDInfo.Title, L"Some Title");
    EXPECT_EQ(cddb->CDInfo.TrackTitles[0], L"First Song");
    EXPECT_EQ(cddb->CDInfo.TrackTitles[1], L"Caf\u00E9 Song");
    EXPECT_EQ(cddb->CDInfo.TrackTitles[2], L"Third Song");
    EXPECT_EQ(cddb->CDInfo.Revision, 3);
    EXPECT_EQ(cddb->CDInfo.TOC.Count, 3);
    // ReselectDrive read the drive's table of contents again.
    EXPECT_GT(FirstDrive().Sent().size(), sentBefore);
}

TEST_F(Cddb, AnEntryOfElevenHundredLinesKeepsTheFirst1024AndItsTitles) {
    auto cddb = Client("lines1100");
    ASSERT_TRUE(cddb->SelectDrive(0));
    Read(*cddb);
    // The array is full, so the count ends at the array bound and not at an empty line. The
    // surplus lines are dropped without stopping the parser, and the third title is still found
    // among the lines kept.
    EXPECT_EQ(EntryLineCount(cddb->EntryLines), 1024);
    EXPECT_EQ(cddb->EntryLines[0], L"# xmcd");
    EXPECT_EQ(cddb->EntryLines[1023], L"# filler line 1000");
    EXPECT_EQ(cddb->CDInfo.TrackTitles[2], L"Third Song");
}

TEST_F(Cddb, ARefusedEntryKeepsTheTitlesParsed) {
    auto cddb = Client("refused");
    ASSERT_TRUE(cddb->SelectDrive(0));
    Read(*cddb);
    // This scenario reports "The entry is corrupt" after "Entry read" and still ends in state 12,
    // so what was parsed remains available to the caller.
    EXPECT_EQ(cddb->CDInfo.TrackTitles[0], L"First Song");
    EXPECT_EQ(cddb->CDInfo.Artist, L"Some Artist");
}

TEST_F(Cddb, AReadAfterNoMatchIsRefused) {
    auto cddb = Client("nomatch");
    ASSERT_TRUE(cddb->SelectDrive(0));
    Query(*cddb);
    // The refusal below depends on the query having ended without a match, so the test stops here
    // if it did not.
    ASSERT_EQ(cddb->State, 5);
    log_.clear();
    EXPECT_EQ(cddb->ReadCDInfo(), -1);
    // The state logged is still 5: a refused read reports its reason but doesn't count as a failed
    // read, which would be 13.
    EXPECT_EQ(log_, (TStatusLog{{5, L"Can't perform a CDDB READ without a successful CDDB QUERY!"}}));
}

TEST_F(Cddb, ALineServerIsNoHttpServer) {
    peers::TPeerControl control("cddb");
    auto cddb = Client("exact");
    cddb->ServerType = CDDBP;
    // State 3 would allow a read, so the server type is left as the one reason for the refusals
    // below. Both messages are logged with state 3, which shows that a refusal leaves the state
    // alone.
    cddb->State = 3;
    // The peer's answer to "requests" is taken before the calls and compared as text afterwards;
    // an unchanged answer means that nothing reached it.
    const std::string before = control.Command("requests");
    EXPECT_EQ(cddb->QueryCD(), -1);
    EXPECT_EQ(cddb->ReadCDInfo(), -1);
    EXPECT_EQ(log_, (TStatusLog{{3, L"Selected server not an HTTP server"}, {3, L"Selected server not an HTTP server"}}));
    // Time for a request to reach the peer, were one sent.
    peers::PumpFor(100);
    EXPECT_EQ(control.Command("requests"), before);
}

// ---------------------------------------------------------------------------
// Failures of the connection and the bounds
// ---------------------------------------------------------------------------

TEST_F(Cddb, ARefusedConnectionIsAnHttpFailure) {
    // Here the second argument selects the port that refuses connections instead of one of the
    // database peer's scenarios.
    auto cddb = Client("refused", "refused");
    ASSERT_TRUE(cddb->SelectDrive(0));
    log_.clear();
    Query(*cddb);
    // An HTTP failure ends in state 16, apart from 5 for a query without a match, so the caller
    // can tell a connection problem from an unknown disc.
    EXPECT_EQ(log_, (TStatusLog{{6, L"Querying CD"},
                                {16, L"CDDB Component Internal Error: THttpCli.GetAsync failed because of error "
                                     L"\"Connection refused (Error #10061)\""}}));
}

TEST_F(Cddb, APeerThatNeverAnswersIsAbortedAtTheTimeBound) {
    auto cddb = Client("silent");
    ASSERT_TRUE(cddb->SelectDrive(0));
    // Far below the 60 seconds that Query() pumps, so the client's own bound ends the wait and not
    // the helper's.
    cddb->RequestTimeBoundMs = 500;
    log_.clear();
    Query(*cddb);
    EXPECT_EQ(log_, (TStatusLog{{6, L"Querying CD"},
                                {16, L"CDDB Component Internal Error: THttpCli.GetAsync failed because of error "
                                     L"\"Connection aborted on request\""}}));
    // The HTTP client has to be back in its ready state, or the next request could not start.
    EXPECT_EQ(cddb->HttpClient->State(), httpReady);
}

TEST_F(Cddb, AReplyWithoutEndIsAbortedPastTheSizeBound) {
    auto cddb = Client("endless");
    ASSERT_TRUE(cddb->SelectDrive(0));
    cddb->ReplySizeBound = 256 * 1024;
    std::int64_t received = 0, largest = 0;
    // The client's own handler is kept by value and called first from the new one. Replacing it
    // without that call would cut the client off from the data and from its size check.
    const THttpDataEvent counted = cddb->HttpClient->OnDocData;
    cddb->HttpClient->OnDocData = [&, counted](TObject* sender, const void* data, int len) {
        counted(sender, data, len);
        received += len;
        // Measured after the client's handler has run, so it shows what was kept of this piece,
        // while the line above counts everything that arrived.
        largest = std::max(largest, cddb->ReceiveStream->Size());
    };
    log_.clear();
    Read(*cddb);
    // The reply went on past the bound, but what was kept stayed below the
    // bound and one read.
    EXPECT_GT(received, cddb->ReplySizeBound);
    // The bound of 262144 bytes may be passed by the read that crosses it, so the limit checked
    // here allows for the receive room and another 65536 bytes.
    EXPECT_LE(largest, cddb->ReplySizeBound + static_cast<std::int64_t>(HttpReceiveRoom) + 65536);
    EXPECT_EQ(log_, (TStatusLog{{11, L"Reading CD info"},
                                {16, L"CDDB Component Internal Error: THttpCli.GetAsync failed because of error "
                                     L"\"Connection aborted on request\""}}));
    // The body read before the abort is let go.
    EXPECT_EQ(cddb->ReceiveStream->Size(), 0);
}

TEST_F(Cddb, AHeldReplyKeepsTheLookupRunningUntilReleasedAndAbortEndsIt) {
    peers::TPeerControl control("cddb");
    ASSERT_TRUE(control.Connected());
    auto cddb = Client("exact");
    ASSERT_TRUE(cddb->SelectDrive(0));

    // Held, then released: the reply arrives and is parsed.
    ASSERT_EQ(control.Command("hold"), "ok");
    ASSERT_EQ(cddb->QueryCD(), 0);
    const std::string before = control.Command("requests");
    // Waits until the peer has seen the request, so that the check for state 6 below is about a
    // held reply and not about a request still on its way.
    ASSERT_TRUE(peers::PumpUntil([&] { return control.Command("requests") != before; }, 20000));
    // The held reply leaves the query waiting for a while.
    peers::PumpFor(200);
    EXPECT_EQ(cddb->State, 6);
    ASSERT_EQ(control.Command("release"), "ok");
    ASSERT_TRUE(peers::PumpUntil([&] { return cddb->State != 6; }, 20000));
    EXPECT_EQ(cddb->State, 3);

    // Held and aborted by the owner: an HTTP failure, once.
    ASSERT_EQ(control.Command("hold"), "ok");
    log_.clear();
    ASSERT_EQ(cddb->QueryCD(), 0);
    // Called before any pumping, so the abort meets a query that has only just been started. The
    // failure text is the same as for the time bound.
    cddb->AbortRequest();
    ASSERT_TRUE(peers::PumpUntil([&] { return cddb->State != 6; }, 20000));
    // Time for a second failure report from the closing connection, were one to come.
    peers::PumpFor(100);
    EXPECT_EQ(log_, (TStatusLog{{6, L"Querying CD"},
                                {16, L"CDDB Component Internal Error: THttpCli.GetAsync failed because of error "
                                     L"\"Connection aborted on request\""}}));
    // Undoes the hold at the peer, which the other tests use too.
    control.Command("release");

    // Aborting an idle client sends nothing and leaves the state alone.
    log_.clear();
    cddb->AbortRequest();
    // Runs the message queue empty, so that a failure posted by the abort would be in the log
    // before it is checked.
    EXPECT_TRUE(peers::PumpUntil(testsupport::QueueIdle, 5000));
    EXPECT_TRUE(log_.empty()) << LogText(log_);
    EXPECT_EQ(cddb->State, 16);
}

// ---------------------------------------------------------------------------
// Drives
// ---------------------------------------------------------------------------

TEST_F(Cddb, SelectingDrives) {
    auto cddb = Client("exact");
    ASSERT_TRUE(cddb->SelectDrive(0));
    const int count = cddb->DriveList.DriveCount;
    ASSERT_EQ(count, static_cast<int>(discs_.size()));
    // The last fixture drive has no disc, which shows as an empty raw table of contents. The next
    // line stops the test if the fixture list is ever changed so that this no longer holds.
    const int empty = count - 1;
    ASSERT_TRUE(discs_[static_cast<std::size_t>(empty)].RawToc.empty());

    log_.clear();
    EXPECT_FALSE(cddb->SelectDrive(empty));
    EXPECT_EQ(log_, (TStatusLog{{-1, L"No CD in CD/DVD drive!"}}));
    // The call returns false for a drive without a disc, yet the drive becomes the current one. A
    // caller must not take false to mean that the earlier drive is still selected.
    EXPECT_EQ(cddb->DriveList.CurrentDrive, empty);
    EXPECT_EQ(cddb->CurrentDriveLetter(), discs_[static_cast<std::size_t>(empty)].Letter);

    ASSERT_TRUE(cddb->SelectDrive(0));
    log_.clear();
    // The index one past the last drive is turned down without a message, and drive 0 stays
    // selected with its identifier, unlike the empty drive above.
    EXPECT_FALSE(cddb->SelectDrive(count));
    EXPECT_TRUE(log_.empty());
    EXPECT_EQ(cddb->DriveList.CurrentDrive, 0);
    EXPECT_EQ(cddb->CDInfo.DiscId, L"12025603");

    cddb->InternalTOCRetrieve = false;
    EXPECT_FALSE(cddb->SelectDrive(0));
    EXPECT_EQ(cddb->CurrentDriveLetter(), '\0');
    // One message comes from SelectDrive and the other from CurrentDriveLetter, which also reports
    // the missing interface and returns a zero character.
    EXPECT_EQ(log_, (TStatusLog{{-1, L"No CD-ROM interface detected!"}, {-1, L"No CD-ROM interface detected!"}}));
}

// ---------------------------------------------------------------------------
// Parsers fed with lines
// ---------------------------------------------------------------------------

TEST_F(Cddb, TheMatchAnswerOutsideTheStoredMatchesCountsAsNone) {
    struct Case {
        bool assigned;
        std::int32_t answer;
        int state;
        const wchar_t* category;
    };
    // Two matches are stored, so 0 and 1 are the valid answers. -1 and -2 lie below them, 2 is the
    // first index past them and 100 lies past the whole array; each of these ends in state 5 and
    // leaves the category at "old". Without a handler the first match is taken.
    const Case cases[] = {
        {false, 0, 3, L"rock"}, {true, 0, 3, L"rock"},  {true, 1, 3, L"jazz"},
        {true, -1, 5, L"old"},  {true, -2, 5, L"old"},  {true, 2, 5, L"old"}, {true, 100, 5, L"old"},
    };
    auto cddb = Client("exact");
    for (const Case& c : cases) {
        // The client is reused for all cases, so the handler of the previous round must go before
        // a case that expects none. Category and state are reset for the same reason.
        cddb->OnMatch = nullptr;
        if (c.assigned)
            cddb->OnMatch = [&](TObject*, const TMatchArray&, std::int32_t& rightOne) { rightOne = c.answer; };
        cddb->CDInfo.Category = L"old";
        // ProcessReplyLines goes by the current state to decide what the lines mean, so the state
        // of a running query is set by hand in place of sending one.
        cddb->State = 6;
        cddb->ProcessReplyLines({L"210 Found exact matches", L"rock 12025603 A / B", L"jazz 12025604 C / D", L"."});
        EXPECT_EQ(cddb->State, c.state) << c.answer;
        EXPECT_EQ(cddb->CDInfo.Category, c.category) << c.answer;
    }
    // An empty list can name no match: the lookup ends, and says so.
    log_.clear();
    cddb->OnMatch = nullptr;
    cddb->State = 6;
    cddb->ProcessReplyLines({L"211 Found inexact matches", L"."});
    EXPECT_EQ(cddb->State, 5);
    ASSERT_FALSE(log_.empty());
    EXPECT_EQ(log_.back(), (std::pair<int, std::wstring>{5, L"No match found"}));
}

TEST_F(Cddb, GenericReplyCodes) {
    struct Case {
        const wchar_t* line;
        int stateBefore;
        const wchar_t* status;
        int stateAfter;
        int handshaken;
    };
    // 402, 408, 500 and 530 have texts of their own. For other codes the first digit gives the
    // start of the text and, except after 4 and 5, the second digit adds what follows: 210 reads
    // "Command OK" and then "more server-to-client output follows". An unknown first digit, as in
    // 630, leaves just the second part, and lines without a valid code get the text of the 5
    // group. A second digit of 3 also clears the handshake.
    const Case cases[] = {
        {L"402 x", 2, L"Server error", 2, 1},
        {L"408 x", 2, L"CGI environment error", 2, 1},
        {L"500 x", 2, L"Command syntax error, command unknown, command unimplemented", 2, 1},
        {L"530 x", 2, L"Server error, server timeout", 2, 0},
        {L"100 x", 2, L"Informative message, ready for further commands", 2, 1},
        {L"210 x", 2, L"Command OK, more server-to-client output follows", 2, 1},
        {L"320 x", 2, L"Command OK so far, more client-to-server input follows", 2, 1},
        {L"431 x", 2, L"Command OK, but cannot be performed", 2, 1},
        {L"511 x", 2, L"Command unimplemented, incorrect, or program error", 2, 1},
        {L"230 x", 2, L"Command OK, connection will close", -1, 0},
        {L"630 x", 2, L", connection will close", -1, 0},
        {L"700 x", 2, L", ready for further commands", 2, 1},
        {L"230 x", 13, L"Command OK, connection will close", 13, 0},
        {L"<HTML>", 2, L"Command unimplemented, incorrect, or program error", 2, 1},
        {L"2x0", 2, L"Command unimplemented, incorrect, or program error", 2, 1},
        {L"-10", 2, L"Command unimplemented, incorrect, or program error", 2, 1},
    };
    auto cddb = Client("exact");
    for (const Case& c : cases) {
        // Both values are set anew for each case, because codes such as 230 change them. The case
        // that starts in 13 shows that a failed read keeps its state even when the connection will
        // close.
        cddb->State = c.stateBefore;
        cddb->Handshaken = 1;
        log_.clear();
        cddb->ParseResponseCode(c.line);
        EXPECT_EQ(log_, (TStatusLog{{c.stateAfter, c.status}})) << testsupport::Narrow(c.line);
        EXPECT_EQ(cddb->Handshaken, c.handshaken) << testsupport::Narrow(c.line);
    }
}

TEST_F(Cddb, LineSessionParsers) {
    struct Case {
        int stateBefore;
        const wchar_t* line;
        int stateAfter;
        const wchar_t* status;  // nullptr: none
        int handshaken;
    };
    // The same code means different things depending on the state: 200 is a greeting with write
    // access in state 0 but a completed handshake in state 1. Being told that hands were already
    // shaken counts as success too. A code without a meaning of its own in the state, such as 500
    // in state 2, gets its generic text.
    const Case cases[] = {
        {0, L"200 cddb.example.com CDDBP server ready", 18, L"OK, read/write allowed", 0},
        {0, L"201 cddb.example.com CDDBP server ready", 17, L"OK, read only", 0},
        {0, L"432 no", -1, L"No connections allowed: permission denied", 0},
        {0, L"433 no", -1, L"No connections allowed: X users allowed, Y currently active", 0},
        {0, L"434 no", -1, L"No connections allowed: system load too high", 0},
        {1, L"200 hello and welcome", 2, L"Handshake successful", 1},
        {1, L"402 Already shook hands", 2, L"Already shook hands", 1},
        {1, L"431 no", -1, L"Handshake not successful, closing connection", 0},
        {9, L"201 OK, protocol version now: 5", 10, L"OK, protocol level now: 5", 0},
        {9, L"502 Protocol level already 5", 10, L"Protocol level already 5", 0},
        {9, L"501 Illegal protocol level.", 0, L"Illegal protocol level", 0},
        {6, L"202 No match", 5, L"No match found", 0},
        {11, L"401 none", 13, L"Specified CDDB entry not found", 0},
        {15, L"221 bye", -1, L"Connection closed", 0},
        {2, L"500 what", 2, L"Command syntax error, command unknown, command unimplemented", 0},
        {7, L"210 OK, site information follows", 7, L"OK, receiving sites", 0},
        {7, L"401 No site information available", 19, L"No site information available", 0},
        {7, L".", 8, L"Got sites", 0},
    };
    auto cddb = Client("exact");
    std::vector<std::wstring> exchanged;
    cddb->OnDataExchange = [&](TObject*, const std::wstring& s) { exchanged.push_back(s); };
    for (const Case& c : cases) {
        cddb->State = c.stateBefore;
        cddb->Handshaken = 0;
        log_.clear();
        exchanged.clear();
        cddb->ParseSessionLine(c.line);
        EXPECT_EQ(log_, (TStatusLog{{c.stateAfter, c.status}})) << testsupport::Narrow(c.line);
        EXPECT_EQ(cddb->Handshaken, c.handshaken) << testsupport::Narrow(c.line);
        // Each line is reported exactly once and unchanged, whatever the parser makes of it.
        EXPECT_EQ(exchanged, std::vector<std::wstring>{c.line});
    }

    // Connected and closed.
    log_.clear();
    cddb->State = -1;
    // Closing a session that is already in state -1 is silent; after LineSessionConnected has
    // moved the state to 0, the same call reports the end.
    cddb->LineSessionClosed();
    EXPECT_TRUE(log_.empty());
    cddb->LineSessionConnected();
    EXPECT_EQ(cddb->State, 0);
    cddb->LineSessionClosed();
    EXPECT_EQ(log_, (TStatusLog{{-1, L"Connection closed"}}));
}

TEST_F(Cddb, SitesFillTheServerRecords) {
    auto cddb = Client("exact");
    // State 7 makes the parser take the lines as sites. The 210 line uses up no record, so the
    // first site lands at index 0.
    cddb->State = 7;
    cddb->ProcessReplyLines({L"210 OK, site information follows",
                             L"cddb.example.com http 80 /~cddb/cddb.cgi N037.23 W122.01 Example site, somewhere",
                             L"mirror.example.com cddbp 8880 - S012.00 E045.30 Mirror", L"bare"});
    EXPECT_EQ(cddb->Sites[0].Site, L"cddb.example.com");
    EXPECT_EQ(cddb->Sites[0].Protocol, 1);
    EXPECT_EQ(cddb->Sites[0].Port, 80);
    EXPECT_EQ(cddb->Sites[0].Address, L"/~cddb/cddb.cgi");
    EXPECT_EQ(cddb->Sites[0].Location.Latitude, L"N037.23");
    EXPECT_EQ(cddb->Sites[0].Location.Longitude, L"W122.01");
    // The description is everything behind the longitude, blanks and comma included, so it can't
    // be treated as one more single word.
    EXPECT_EQ(cddb->Sites[0].Location.Description, L"Example site, somewhere");
    EXPECT_EQ(cddb->Sites[1].Protocol, 0);
    EXPECT_EQ(cddb->Sites[1].Port, 8880);
    EXPECT_EQ(cddb->Sites[2].Site, L"bare");
    // A line with nothing but a name still fills a record, and its missing port reads as 0. The
    // empty name in the record after it marks the end of the list.
    EXPECT_EQ(cddb->Sites[2].Port, 0);
    EXPECT_EQ(cddb->Sites[3].Site, L"");
}

TEST_F(Cddb, SubmissionReplyHeadersAndMail) {
    auto cddb = Client("exact");
    const std::pair<const wchar_t*, std::pair<int, const wchar_t*>> replies[] = {
        {L"200 OK", {22, L"OK, submission has been sent."}},
        {L"500 Missing", {23, L"Missing required header information."}},
        {L"501 Invalid", {23, L"Invalid header information."}},
    };
    for (const auto& [line, expected] : replies) {
        // State 14 is a submission in progress. It gives 500 and 501 texts of their own, where the
        // generic parser would call 500 a command syntax error.
        cddb->State = 14;
        log_.clear();
        cddb->ProcessReplyLines({line});
        EXPECT_EQ(log_, (TStatusLog{{expected.first, expected.second}})) << testsupport::Narrow(line);
    }

    cddb->CDInfo.Category = L"rock";
    cddb->CDInfo.DiscId = L"12025603";
    std::string line = "Content-Length: 120";
    cddb->AddSubmissionHeaders(line);
    // The extra headers are appended to the Content-Length line itself, joined by CR LF and
    // without one at the end. Submit-Mode is "test" because Client() leaves the submission type at
    // its default.
    EXPECT_EQ(line, "Content-Length: 120\r\nCategory: rock\r\nDiscid: 12025603\r\nUser-Email: vosslane@example.com"
                    "\r\nSubmit-Mode: test\r\nX-Cddbd-Note: vosslane");
    cddb->SubmissionType = SUBMIT;
    line = "Content-Length: 5";
    cddb->AddSubmissionHeaders(line);
    EXPECT_NE(line.find("\r\nSubmit-Mode: submit\r\n"), std::string::npos);
    // Other header lines must come back unchanged, otherwise the block would appear more than once
    // in the request.
    line = "Host: 127.0.0.1";
    cddb->AddSubmissionHeaders(line);
    EXPECT_EQ(line, "Host: 127.0.0.1");

    std::string from = "From: vosslane@example.com";
    cddb->AddNoteToFromLine(from);
    EXPECT_EQ(from, "From: vosslane@example.com\r\nX-Cddbd-Note: vosslane");
    std::string to = "To: someone@example.com";
    cddb->AddNoteToFromLine(to);
    EXPECT_EQ(to, "To: someone@example.com");

    // A failed POST and a failed mail request.
    cddb->State = 14;
    log_.clear();
    // A non-zero error code reports a failure, and state 14 makes the message name PostAsync where
    // a query or read names GetAsync.
    cddb->CddbRequestDone(3);
    ASSERT_EQ(log_.size(), 1u);
    EXPECT_EQ(log_[0].first, 16);
    // Searching backwards from position 0 can match only at the start, so this checks the
    // beginning of the message and leaves the error text open.
    EXPECT_EQ(log_[0].second.rfind(L"CDDB Component Internal Error: THttpCli.PostAsync failed because of error \"", 0), 0u);
    const std::pair<TSmtpRequest, const wchar_t*> failures[] = {
        {smtpConnect, L"Connect"}, {smtpHelo, L"Helo"}, {smtpMail, L"Mail"}, {smtpQuit, L"Quit"}};
    for (const auto& [rq, name] : failures) {
        log_.clear();
        cddb->SmtpRequestDone(rq, 10061);
        // Mail failures have their own state, 21, and the message names the request that failed.
        // The quoted error text is empty here although the code passed in is 10061.
        EXPECT_EQ(log_, (TStatusLog{{21, std::wstring(L"CDDB Component Internal Error: TSmtpCli.") + name +
                                             L" failed because of error \"\""}}));
    }
    log_.clear();
    cddb->State = 20;
    // The success is reported when the closing Quit ends without an error while a mail submission
    // is in state 20.
    cddb->SmtpRequestDone(smtpQuit, 0);
    EXPECT_EQ(log_, (TStatusLog{{20, L"OK, submission has been sent."}}));
}

// ---------------------------------------------------------------------------
// Real discs
// ---------------------------------------------------------------------------

TEST(CddbRealDiscs, IdentifiersAndQueriesAgreeWithTheGenerator) {
    // Without a lower limit an empty list would let the loop pass without checking a single disc.
    ASSERT_GE(RealDiscs().size(), 12u);
    for (const TRealDisc& disc : RealDiscs()) {
        TTocRecord toc = TocOf(disc.Offsets, disc.LeadOut);
        // The list holds track numbers counted from 1, hence the - 1. Clearing the audio mark must
        // not alter the identifier or the query, which still cover every track.
        for (int number : disc.DataTracks) toc.Tracks[number - 1].IsAudio = 0;
        EXPECT_EQ(ComputeDiscId(toc), disc.DiscId) << disc.Name;
        // "cddb query " is 11 characters long, so the eight hex digits of the identifier start at
        // index 11.
        std::string lower = disc.Query.substr(11, 8);
        std::wstring upper;
        for (char c : lower) upper += static_cast<wchar_t>(std::toupper(static_cast<unsigned char>(c)));
        EXPECT_EQ(DiscIdText(ComputeDiscId(toc), false), std::wstring(lower.begin(), lower.end())) << disc.Name;
        EXPECT_EQ(DiscIdText(ComputeDiscId(toc), true), upper) << disc.Name;
        EXPECT_EQ(BuildQueryCommand(toc), disc.Query) << disc.Name;
    }
}

TEST(CddbRealDiscs, EntriesParseToTheirTablesOfContents) {
    for (const TRealDisc& disc : RealDiscs()) {
        const std::vector<std::wstring> lines = SplitStreamLines(disc.Entry.data(), disc.Entry.size());
        auto entry = std::make_unique<TEntryArray>();
        // The copy below has no bound of its own, so an entry with more lines than the array holds
        // must stop the test first.
        ASSERT_LE(lines.size(), entry->size()) << disc.Name;
        std::copy(lines.begin(), lines.end(), entry->begin());
        auto info = std::make_unique<TCDInfo>();
        ASSERT_EQ(ParseXmcdEntry(*info, *entry), 0) << disc.Name;
        // Has to be an ASSERT, since the loop below reads one track for each expected offset.
        ASSERT_EQ(info->TOC.Count, disc.Offsets.size()) << disc.Name;
        for (std::size_t i = 0; i < disc.Offsets.size(); ++i) {
            const TTocEntry& t = info->TOC.Tracks[i];
            // Turns minute, second and frame back into frames, the reverse of TocOf: 3 * 4500 + 10
            // * 75 + 45 = 14295.
            EXPECT_EQ(t.Minute * 4500u + t.Second * 75u + t.Frame, disc.Offsets[i]) << disc.Name << " track " << i;
        }
        // Compares the identifier written in the entry with one computed from the parsed
        // positions. The computation also needs the lead-out, so this covers the disc length,
        // which the loop above does not.
        EXPECT_EQ(DiscIdText(ComputeDiscId(info->TOC), false), info->DiscId) << disc.Name;
        // The title of the last track is checked because it would be the first to go missing if
        // titles were cut off or shifted by one.
        EXPECT_EQ(info->TrackTitles[disc.Offsets.size() - 1],
                  L"Track " + std::to_wstring(disc.Offsets.size()) + L" of " + std::wstring(disc.Name, disc.Name + std::char_traits<char>::length(disc.Name)))
            << disc.Name;
    }
}

}  // namespace
