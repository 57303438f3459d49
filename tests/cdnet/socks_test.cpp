// The SOCKS client layer against the scripted proxy peer (tests/peers/, kind
// socks): the requests it sends, byte for byte; every failure code with its
// text and events; answers cut short, sent a byte at a time or followed by
// payload; a close during authentication; the settings and their refusals.
// After a good handshake the proxy relays to the echo peer.
#include "cdnet/netwsocket.h"
#include "tests/cdnet/peerclient.h"
#include "tests/cdnet/socketrecorder.h"
#include "tests/support/testsupport.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using testsupport::MessageOf;
using namespace NetWSocket;

namespace {

using socketlog::HexOf;
using socketlog::Joined;
using TSocksRecorder = socketlog::TRecorder<TWSocket>;

// The high byte goes first, as SOCKS sends a port: 80 gives "0050" and 8080 gives "1f90".
std::string Port16(int port) { return HexOf(std::string{static_cast<char>(port >> 8), static_cast<char>(port & 255)}); }
// A counted field: its length byte and its bytes.
std::string Counted(const std::string& s) { return HexOf(std::string(1, static_cast<char>(s.size())) + s); }

// The answer of a SOCKS 5 proxy that grants the connection, bound to
// 10.0.0.1:8080.
const std::string kGranted5 = "05000001" "0a000001" "1f90";
// Eight bytes: a zero, the code 5a (90, request granted), then two port bytes and four address
// bytes, all zero here.
const std::string kGranted4 = "005a" "0000" "00000000";

// GoogleTest builds a new fixture object for each test, so the two control connections below are
// opened anew each time. Start queues what the proxy will do and begins the connection; the test
// then pumps until the recorder has logged the event it waits for, and compares the log, and in
// SocksRequest also the bytes the proxy got.
class SocksTest : public ::testing::Test {
protected:
    void SetUp() override {
        // A fatal failure in SetUp keeps the test body from running, so a run without the peers
        // stops here with a hint and not after long waits.
        ASSERT_NE(peers::Port("socks", "socks"), 0) << "run through tests/peers/run_with_peers.py";
        ASSERT_TRUE(proxy.Connected());
        ASSERT_TRUE(echo.Connected());
    }

    // Queues the proxy's script and connects through it.
    void Start(TSocksRecorder& r, const std::string& script, const std::string& level, const std::string& addr,
               const std::string& user = "", const std::string& password = "", bool authenticate = false) {
        // The script has to be in place before Connect, since the proxy plays it against the
        // connection made below. A failed ASSERT here returns from Start alone; the calling test
        // goes on and then fails at its own wait.
        ASSERT_EQ(proxy.Command("next"), "ok");
        ASSERT_EQ(proxy.Command("script " + script), "ok");
        TWSocket* s = r.socket.get();
        s->SetSocksServer("127.0.0.1");
        s->SetSocksPort(std::to_string(peers::Port("socks", "socks")));
        s->SetSocksLevel(level);
        s->SocksUsercode = user;
        s->SocksPassword = password;
        // Authentication is chosen by this setting and not by the presence of a user name: the
        // failure cases pass "u1" and "secret" with authenticate false and expect no auth events.
        s->SocksAuthentication = authenticate ? socksAuthenticateUsercode : socksNoAuthentication;
        s->SetAddr(addr);
        s->SetPort("80");
        // Connect does not wait for the handshake. Its events arrive while the caller pumps, so
        // each caller follows Start with a WaitFor or PumpUntil.
        s->Connect();
    }

    // The bytes the proxy received on its current connection, in hex, once
    // it has received count of them.
    std::string Received(std::size_t count) {
        // On a timeout the result is a text in brackets holding the proxy's count. It can't equal
        // a hex string, so the caller's comparison fails and shows how far the request got.
        if (!proxy.WaitForCount(count, 20000)) return "(only " + proxy.Command("count") + ")";
        const std::string name = proxy.Command("transcript");
        // A good reply is "ok " and the transcript's name, which starts at offset 3. Another reply
        // is returned as it is and shows up in the failed comparison.
        if (name.rfind("ok ", 0) != 0) return name;
        return HexOf(peers::ReadTranscript(name.substr(3)));
    }

    // The proxy's count of accepted connections, or -1 when the reply is not "ok " and a number.
    // Callers must check for -1 first, or two failed replies would compare as equal.
    int Accepted() {
        const std::string reply = proxy.Command("accepted");
        return reply.rfind("ok ", 0) == 0 ? std::stoi(reply.substr(3)) : -1;
    }

    peers::TPeerControl proxy{"socks"};
    peers::TPeerControl echo{"echo"};
};

// ---------------------------------------------------------------------------
// Requests, byte for byte
// ---------------------------------------------------------------------------

struct RequestCase {
    // Becomes the last part of the GoogleTest name, so it must be unique in its table and made of
    // letters, digits or underscores.
    const char* name;
    std::string level, addr, user, password;
    bool authenticate;
    // Steps run from left to right: greet, auth, req4 and req5 stand for the client's messages,
    // send: answers with the given hex in one go, drip: a byte at a time, and relay ends the
    // handshake part.
    std::string script;    // the proxy's part
    std::string expected;  // what the proxy receives, in hex
    // The list ends in "data" although these scripts send nothing behind the answer:
    // OnDataAvailable is raised once after the handshake, and that read brings no bytes.
    std::vector<std::string> events;  // up to the first OnDataAvailable
};

std::vector<RequestCase> RequestCases() {
    // Address type 03 is a name with its length in front: "cddb.example" has 12 bytes, so the
    // request is 4 + 1 + 12 + 2 = 19 bytes long.
    const std::string req5Host = "0501" "00" "03" + Counted("cddb.example") + Port16(80);
    // A dotted address under SOCKS 5 also goes out as type 03, as nine characters of text and not
    // as four address bytes. The SOCKS 4 case sends the same address as 7f000001.
    const std::string req5Dotted = "0501" "00" "03" + Counted("127.0.0.1") + Port16(80);
    return {
        {"Socks4", "4", "127.0.0.1", "", "", false, "req4 send:" + kGranted4 + " relay",
         "0401" + Port16(80) + "7f000001" "00",
         {"socksconnected 0", "connected 0", "data"}},
        {"Socks4AWithHostAndUser", "4a", "h", "u", "", false, "req4 send:" + kGranted4 + " relay",
         "0401" + Port16(80) + "00000001" + HexOf("u") + "00" + HexOf("h") + "00",
         {"socksconnected 0", "connected 0", "data"}},
        {"Socks5WithoutAuthentication", "5", "cddb.example", "", "", false,
         "greet send:0500 req5 send:" + kGranted5 + " relay", "050100" + req5Host,
         {"socksconnected 0", "connected 0", "data"}},
        {"Socks5WithAuthentication", "5", "cddb.example", "u1", "secret", true,
         "greet send:0502 auth send:0100 req5 send:" + kGranted5 + " relay",
         "050102" "01" + Counted("u1") + Counted("secret") + req5Host,
         {"socksconnected 0", "auth start", "auth success", "connected 0", "data"}},
        {"Socks5ToADottedAddressSendsItsText", "5", "127.0.0.1", "", "", false,
         "greet send:0500 req5 send:" + kGranted5 + " relay", "050100" + req5Dotted,
         {"socksconnected 0", "connected 0", "data"}},
        {"MethodZeroAnsweredToAnOfferOfTwo", "5", "cddb.example", "u1", "secret", true,
         "greet send:0500 req5 send:" + kGranted5 + " relay", "050102" + req5Host,
         {"socksconnected 0", "auth notrequired", "connected 0", "data"}},
        {"AuthenticationAnswerByteByByte", "5", "cddb.example", "u1", "secret", true,
         "greet send:0502 auth drip:0100 req5 send:" + kGranted5 + " relay",
         "050102" "01" + Counted("u1") + Counted("secret") + req5Host,
         {"socksconnected 0", "auth start", "auth success", "connected 0", "data"}},
        {"ConnectAnswerByteByByte", "5", "cddb.example", "", "", false,
         "greet drip:0500 req5 drip:" + kGranted5 + " relay", "050100" + req5Host,
         {"socksconnected 0", "connected 0", "data"}},
        {"Socks4AnswerByteByByte", "4", "127.0.0.1", "", "", false, "req4 drip:" + kGranted4 + " relay",
         "0401" + Port16(80) + "7f000001" "00",
         {"socksconnected 0", "connected 0", "data"}},
    };
}

class SocksRequest : public SocksTest, public ::testing::WithParamInterface<RequestCase> {};

// The log is compared as soon as "data" appears, so an event too many, missing or out of order
// during the handshake fails the test. State and send events are switched off here;
// Socks5WithAuthenticationRaisesItsEventsInOrder checks those.
TEST_P(SocksRequest, GoesOutByteForByteAndTheConnectionRelays) {
    const RequestCase& c = GetParam();
    TSocksRecorder r;
    r.logStates = false;
    r.logSends = false;
    Start(r, c.script, c.level, c.addr, c.user, c.password, c.authenticate);
    ASSERT_TRUE(r.WaitFor("data")) << Joined(r.events);
    EXPECT_EQ(r.events, c.events) << Joined(r.events);
    EXPECT_EQ(r.socket->SocksState(), 0);
    EXPECT_EQ(r.socket->State(), wsConnected);
    // Two hex digits make one byte, hence the halved size. This has to come before SendText,
    // because the comparison is with everything the proxy received on the connection and the text
    // would add to it.
    EXPECT_EQ(Received(c.expected.size() / 2), c.expected);

    // The proxy relays to the echo peer from now on.
    EXPECT_EQ(r.socket->SendText("through the proxy"), 17);
    // Equality with the whole text also shows that no handshake byte leaked into the received
    // data.
    ASSERT_TRUE(peers::PumpUntil([&] { return r.received == "through the proxy"; })) << r.received;
    // Close raises OnSessionClosed before it returns: the next line finds the event without any
    // pumping in between.
    r.socket->Close();
    EXPECT_EQ(r.events.back(), "closed 0");
}

INSTANTIATE_TEST_SUITE_P(Layouts, SocksRequest, ::testing::ValuesIn(RequestCases()),
                         [](const ::testing::TestParamInfo<RequestCase>& info) { return info.param.name; });

// ---------------------------------------------------------------------------
// Failures: OnSocksError, then OnSessionConnected and OnSessionClosed
// ---------------------------------------------------------------------------

struct FailureCase {
    // One answer that must fail the handshake. The code appears in three events (error, connected,
    // closed), while the text is passed to OnSocksError alone.
    const char* name;
    std::string level;
    bool authenticate;
    std::string script;
    int code;
    // Compared exactly, spelling included. One code can carry different texts: 20015 is "socks
    // authentication failed" under SOCKS 5 and "authentification failed" for SOCKS 4 code 93.
    std::string text;
    bool authStarted;  // socksAuthStart came before the failure
};

// Reply5(3) makes the connect answer 05 03 00 01 00000000 0000: version, reply code, a reserved
// byte, address type 1, then a zero address and port, ten bytes in all. The greeting before it
// succeeds without authentication.
std::string Reply5(int code) {
    return "greet send:0500 req5 send:05" + HexOf(std::string(1, static_cast<char>(code))) + "000100000000" "0000";
}
// first is the leading byte in hex, code a number: Reply4("00", 91) answers 00 5b and six zero
// bytes. A good answer starts with 00, so "04" there is a version error even with the granting
// code 90.
std::string Reply4(const std::string& first, int code) {
    return "req4 send:" + first + HexOf(std::string(1, static_cast<char>(code))) + "0000" "00000000";
}

// Some answers are short on purpose. Socks5ReplyByteByByte delivers just 05 03, so the client must
// report the failure from the second byte without waiting for the rest, and Socks5AddressType is
// refused after five bytes because of its type 04. AuthenticationAnswerTooLong sends three bytes
// where two are due. A reply code without a text of its own gives 20012 with the number in the
// text, such as "unassigned error #94".
std::vector<FailureCase> FailureCases() {
    return {
        {"GreetingVersion", "5", false, "greet send:0400", 20002, "socks version error", false},
        {"MethodRefused", "5", false, "greet send:05ff", 20003, "authentification method not acceptable", false},
        {"AuthenticationFailed", "5", true, "greet send:0502 auth send:0101", 20015, "socks authentication failed",
         true},
        {"AuthenticationVersion", "5", true, "greet send:0502 auth send:0500", 20002, "socks version error", true},
        {"AuthenticationAnswerTooLong", "5", true, "greet send:0502 auth send:010000", 20001,
         "too much data availaible", true},
        {"Socks4Rejected91", "4", false, Reply4("00", 91), 20016, "request rejected or failed", false},
        {"Socks4Refused92", "4", false, Reply4("00", 92), 20008, "connection refused", false},
        {"Socks4Ident93", "4", false, Reply4("00", 93), 20015, "authentification failed", false},
        {"Socks4Other", "4", false, Reply4("00", 94), 20012, "unassigned error #94", false},
        {"Socks4Version", "4A", false, Reply4("04", 90), 20002, "socks version error", false},
        {"Socks5Reply1", "5", false, Reply5(1), 20004, "general SOCKS server failure", false},
        {"Socks5Reply2", "5", false, Reply5(2), 20005, "connection not allowed by ruleset", false},
        {"Socks5Reply3", "5", false, Reply5(3), 20006, "network unreachable", false},
        {"Socks5Reply4", "5", false, Reply5(4), 20007, "host unreachable", false},
        {"Socks5Reply5", "5", false, Reply5(5), 20008, "connection refused", false},
        {"Socks5Reply6", "5", false, Reply5(6), 20009, "time to live expired", false},
        {"Socks5Reply7", "5", false, Reply5(7), 20010, "command not supported", false},
        {"Socks5Reply8", "5", false, Reply5(8), 20011, "address type not supported", false},
        {"Socks5ReplyOther", "5", false, Reply5(9), 20012, "unassigned error #9", false},
        {"Socks5AnswerVersion", "5", false, "greet send:0500 req5 send:04000001000000000000", 20002,
         "socks version error", false},
        {"Socks5AddressType", "5", false, "greet send:0500 req5 send:0500000400", 20011,
         "address type not supported", false},
        {"Socks5ReplyByteByByte", "5", false, "greet send:0500 req5 drip:0503", 20006, "network unreachable", false},
    };
}

class SocksFailure : public SocksTest, public ::testing::WithParamInterface<FailureCase> {};

// A failed handshake still raises OnSessionConnected, with the error code in place of 0, so a
// handler must look at the code before it takes the session as open.
TEST_P(SocksFailure, ReportsItsCodeThenConnectedAndClosedWithIt) {
    const FailureCase& c = GetParam();
    TSocksRecorder r;
    r.logStates = false;
    r.logSends = false;
    // Level "4" alone gets a dotted address, as there the client resolves the destination itself
    // and a name would bring in a lookup. The length test tells "4" from "4A", which passes the
    // name on to the proxy as level 5 does.
    Start(r, c.script, c.level, c.level[0] == '4' && c.level.size() == 1 ? "127.0.0.1" : "cddb.example", "u1",
          "secret", c.authenticate);
    const std::string code = std::to_string(c.code);
    ASSERT_TRUE(r.WaitFor("closed " + code)) << Joined(r.events);
    // The connection to the proxy itself succeeds in every case, so the log starts with code 0.
    // For MethodRefused it goes on with "sockserror 20003", "connected 20003", "closed 20003".
    std::vector<std::string> expected = {"socksconnected 0"};
    if (c.authStarted) expected.push_back("auth start");
    for (const std::string& e : {"sockserror " + code, "connected " + code, "closed " + code}) expected.push_back(e);
    // Time for a late report from the network to arrive, were one to come.
    peers::PumpFor(100);
    // Compared after the extra pumping, so a second close or error report would show as an
    // additional entry.
    EXPECT_EQ(r.events, expected) << Joined(r.events);
    ASSERT_EQ(r.socksErrors.size(), 1u);
    EXPECT_EQ(r.socksErrors[0], c.text);
    EXPECT_EQ(r.socket->State(), wsClosed);
    EXPECT_EQ(r.socket->SocksState(), 0);
}

INSTANTIATE_TEST_SUITE_P(Codes, SocksFailure, ::testing::ValuesIn(FailureCases()),
                         [](const ::testing::TestParamInfo<FailureCase>& info) { return info.param.name; });

// A SOCKS 4 destination is resolved by the client; a name that cannot be
// (a label over 63 characters fails without a query) ends in 20017, without
// OnSessionConnected.
TEST_F(SocksTest, Socks4DestinationThatCannotBeResolvedGives20017) {
    TSocksRecorder r;
    r.logStates = false;
    r.logSends = false;
    // 64 letters, one more than a DNS label may have.
    const std::string name = std::string(64, 'a') + ".invalid";
    Start(r, "req4", "4", name);
    ASSERT_TRUE(r.WaitFor("closed 20017")) << Joined(r.events);
    // "socksconnected 0" comes first: the name is looked up after the proxy has been reached, not
    // in Connect.
    EXPECT_EQ(r.events, (std::vector<std::string>{"socksconnected 0", "sockserror 20017", "closed 20017"}))
        << Joined(r.events);
    ASSERT_EQ(r.socksErrors.size(), 1u);
    // Finding the text at position 0 makes this a prefix test; the reason that follows " - " is
    // left open.
    EXPECT_EQ(r.socksErrors[0].rfind("ESocketException Winsock Resolve Host: Cannot convert host address '" + name +
                                         "' - ",
                                     0),
              0u)
        << r.socksErrors[0];
}

// The proxy takes the credentials and closes without an answer. The loss is reported as "auth
// failure" and a close with code 0; there is neither a SOCKS error nor OnSessionConnected.
TEST_F(SocksTest, CloseDuringAuthenticationReportsAuthFailureBeforeTheClose) {
    TSocksRecorder r;
    r.logStates = false;
    r.logSends = false;
    Start(r, "greet send:0502 auth close", "5", "cddb.example", "u1", "secret", true);
    ASSERT_TRUE(r.WaitFor("closed 0")) << Joined(r.events);
    EXPECT_EQ(r.events, (std::vector<std::string>{"socksconnected 0", "auth start", "auth failure", "closed 0"}))
        << Joined(r.events);
}

// A proxy that closes before its answer is whole: the close is reported,
// without OnSessionConnected (socksAuthFailure first during authentication).
TEST_F(SocksTest, AnswersCutShortByACloseEndInTheClose) {
    struct Case {
        const char* name;
        std::string level, script;
        bool authenticate;
        std::vector<std::string> events;
    };
    // Each answer stops inside a field: one of the two greeting or authentication bytes, the SOCKS
    // 5 answer after the first address byte, a name announced as ff (255) bytes with 200 sent,
    // three of the eight SOCKS 4 bytes. The client must keep waiting on such a part, not judge it,
    // so no "sockserror" is expected.
    const Case cases[] = {
        {"greeting", "5", "greet send:05 close", false, {"socksconnected 0", "closed 0"}},
        {"authentication", "5", "greet send:0502 auth send:01 close", true,
         {"socksconnected 0", "auth start", "auth failure", "closed 0"}},
        {"socks5 answer", "5", "greet send:0500 req5 send:0500000100 close", false, {"socksconnected 0", "closed 0"}},
        {"socks5 long name answer", "5", "greet send:0500 req5 send:05000003ff" + HexOf(std::string(200, 'n')) + " close",
         false, {"socksconnected 0", "closed 0"}},
        {"socks4 answer", "4", "req4 send:005a00 close", false, {"socksconnected 0", "closed 0"}},
    };
    for (const Case& c : cases) {
        // A new recorder for each round gives an empty log and an unused socket; the one before is
        // freed at the end of its round.
        TSocksRecorder r;
        r.logStates = false;
        r.logSends = false;
        Start(r, c.script, c.level, c.level == "4" ? "127.0.0.1" : "cddb.example", "u1", "secret", c.authenticate);
        ASSERT_TRUE(r.WaitFor("closed 0")) << c.name << ": " << Joined(r.events);
        // Time for a late report from the network to arrive, were one to come.
        peers::PumpFor(50);
        EXPECT_EQ(r.events, c.events) << c.name << ": " << Joined(r.events);
        EXPECT_EQ(r.socket->State(), wsClosed) << c.name;
        EXPECT_EQ(r.socket->SocksState(), 0) << c.name;
    }
}

// A refused connection to the proxy: OnSocksConnected and OnSessionConnected
// with the error, then the close.
TEST_F(SocksTest, ProxyRefusingTheConnectionReportsTheErrorTwice) {
    peers::TPeerControl refused("refused");
    ASSERT_TRUE(refused.Connected());
    TSocksRecorder r;
    r.logStates = false;
    r.logSends = false;
    // Set by hand and not through Start, which would queue a script and use the port of the socks
    // peer.
    r.socket->SetSocksServer("127.0.0.1");
    r.socket->SetSocksPort(std::to_string(peers::Port("refused", "refused")));
    r.socket->SetAddr("cddb.example");
    r.socket->SetPort("80");
    r.socket->Connect();
    ASSERT_TRUE(r.WaitFor("closed 0")) << Joined(r.events);
    // 10061 is Winsock's WSAECONNREFUSED. Both connect events carry it, but the close that follows
    // reports 0, so the cause can't be read from OnSessionClosed here.
    EXPECT_EQ(r.events, (std::vector<std::string>{"socksconnected 10061", "connected 10061", "closed 0"}))
        << Joined(r.events);
}

// ---------------------------------------------------------------------------
// A good SOCKS 5 connection with authentication, every event in order
// ---------------------------------------------------------------------------

TEST_F(SocksTest, Socks5WithAuthenticationRaisesItsEventsInOrder) {
    TSocksRecorder r;
    Start(r, "greet send:0502 auth send:0100 req5 send:" + kGranted5 + " relay", "5", "cddb.example", "u1",
          "secret", true);
    ASSERT_TRUE(r.WaitFor("data")) << Joined(r.events);
    // The sizes are those of the three messages: 3 for 050102, 11 for the credentials (1 + 1 + 2 +
    // 1 + 6) and 19 for the request. The last state change comes before "socksconnected", so the
    // state alone does not tell when the handshake is done; OnSessionConnected does.
    const std::vector<std::string> expected = {
        "state 8>1", "state 1>3", "state 3>5", "socksconnected 0", "senddata 3", "auth start", "senddata 11",
        "auth success", "senddata 19", "connected 0", "data"};
    EXPECT_EQ(r.events, expected) << Joined(r.events);
    EXPECT_EQ(r.socket->SocksBoundAddr(), "10.0.0.1");
    EXPECT_EQ(r.socket->SocksBoundPort(), "8080");

    // The proxy settings are refused while the connection is open.
    EXPECT_EQ(MessageOf<ESocketException>([&] { r.socket->SetSocksLevel("4"); }),
              L"Can't change socks level if not closed");
    EXPECT_EQ(MessageOf<ESocketException>([&] { r.socket->SetSocksPort("1080"); }),
              L"Can't change socks port if not closed");
    EXPECT_EQ(MessageOf<ESocketException>([&] { r.socket->SetSocksServer("10.0.0.2"); }),
              L"Can't change socks server if not closed");
    // A second Connect is refused and leaves the connection as it was.
    EXPECT_EQ(MessageOf<ESocketException>([&] { r.socket->Connect(); }), L"Connect: Socket already in use");
    EXPECT_EQ(r.socket->SocksState(), 0);

    // Every close clears the proxy settings.
    r.socket->Close();
    // Server and port are emptied while the level stays, so a socket that is to connect through
    // the proxy again needs both set anew.
    EXPECT_EQ(r.socket->SocksServer(), "");
    EXPECT_EQ(r.socket->SocksPort(), "");
    EXPECT_EQ(r.socket->SocksLevel(), "5");
    EXPECT_FALSE(r.socket->SocksServerAssigned());
}

// ---------------------------------------------------------------------------
// Bytes behind the connect answer
// ---------------------------------------------------------------------------

struct LeftoverCase {
    // A connect answer with payload behind it, to show that the client cuts the two apart at the
    // right byte whatever the length of the answer.
    const char* name;
    std::string answer;  // hex
    // What SocksBoundAddr must return: the dotted form of an IPv4 answer, or the name as sent.
    std::string boundAddr;
    bool oneRead;        // answer and payload in one send
};

const std::string kPayload = "twenty payload bytes";

// 255 is the longest name a one-byte length allows. That answer takes 4 + 1 + 255 + 2 = 262 bytes,
// and 282 with the payload in the same send.
std::vector<LeftoverCase> LeftoverCases() {
    const std::string longName(255, 'b');
    const std::string named = "05000003" + Counted(longName) + Port16(80);
    return {
        {"IPv4AnswerWithPayload", kGranted5, "10.0.0.1", true},
        {"LongestNameAnswer", named, longName, false},
        {"LongestNameAnswerWithPayloadInOneRead", named, longName, true},
        {"LongestNameAnswerByteByByte", named, longName, false},
    };
}

class SocksLeftover : public SocksTest, public ::testing::WithParamInterface<LeftoverCase> {};

// Bytes that came in with the connect answer are kept and must be handed out by Receive before
// newer ones. The handler records what is pending at each event, the recorder collects the pieces,
// and a later echo shows that reading then moves on to the socket.
TEST_P(SocksLeftover, PayloadIsReadBeforeTheSocketAndTheLongestAnswerCompletes) {
    const LeftoverCase& c = GetParam();
    ASSERT_EQ(kPayload.size(), 20u);
    // The case's name decides how the answer is sent, so renaming it without "ByteByByte" would
    // change what is tested.
    const bool drip = std::string(c.name).find("ByteByByte") != std::string::npos;
    std::string script = "greet send:0500 req5 ";
    if (c.oneRead)
        script += "send:" + c.answer + HexOf(kPayload);
    else
        script += (drip ? "drip:" : "send:") + c.answer + " send:" + HexOf(kPayload);
    script += " relay";
    TSocksRecorder r;
    r.logStates = false;
    r.logSends = false;
    std::vector<int> pending;
    // Replaces the recorder's own handler, so it has to call OnData itself. The count is taken
    // first, because the read lowers it.
    r.socket->OnDataAvailable = [&](TObject*, std::uint16_t) {
        pending.push_back(r.socket->PendingReceiveCount());
        r.OnData();
    };
    // A small read size: the leftover comes out in pieces, all before the
    // socket is read.
    r.readSize = 8;
    Start(r, script, "5", "cddb.example");
    // The dripped answer is 262 single bytes, hence the doubled time limit.
    ASSERT_TRUE(peers::PumpUntil([&] { return r.received.size() >= kPayload.size(); }, drip ? 40000 : 20000))
        << Joined(r.events);
    EXPECT_EQ(r.received, kPayload);
    EXPECT_EQ(r.socket->SocksBoundAddr(), c.boundAddr);
    // The length of the expected address tells the cases apart: the 255-byte name comes with port
    // 80, the IPv4 answer with 8080.
    EXPECT_EQ(r.socket->SocksBoundPort(), c.boundAddr.size() == 255 ? "80" : "8080");
    ASSERT_FALSE(pending.empty());
    if (c.boundAddr == "10.0.0.1") {
        // The 20 bytes arrived with the answer: they are the first read.
        EXPECT_EQ(pending.front(), 20);
        // With a read size of 8 the first piece is "twenty p"; the other 12 bytes must follow in
        // later reads.
        EXPECT_EQ(r.pieces.front(), kPayload.substr(0, 8));
    }
    // Then the socket itself: the relay echoes what is sent now.
    r.socket->SendText("after");
    // The whole text is compared, so a payload byte lost, repeated or delivered after the echo
    // fails here.
    ASSERT_TRUE(peers::PumpUntil([&] { return r.received == kPayload + "after"; })) << r.received;
    EXPECT_EQ(r.Count("connected 0"), 1);
    // The handler refers to pending, which is declared after r and so destroyed before it. Closing
    // here ends the connection while both still exist.
    r.socket->Close();
}

INSTANTIATE_TEST_SUITE_P(Answers, SocksLeftover, ::testing::ValuesIn(LeftoverCases()),
                         [](const ::testing::TestParamInfo<LeftoverCase>& info) { return info.param.name; });

// ---------------------------------------------------------------------------
// Settings
// ---------------------------------------------------------------------------

TEST(SocksSettings, LevelsAndListening) {
    struct Case {
        const char* given;
        const char* stored;  // nullptr: refused
    };
    // "4a" is stored in upper case, while "5a" and " 4" are refused: the level is neither trimmed
    // nor cut to its first character.
    const Case cases[] = {{"4", "4"}, {"5", "5"}, {"4A", "4A"}, {"4a", "4A"},
                          {"5a", nullptr}, {"6", nullptr}, {" 4", nullptr}, {"", nullptr}};
    for (const Case& c : cases) {
        TSocksRecorder r;
        TWSocket& s = *r.socket;
        // A known level first, so that the refused cases can show that the old value stays.
        s.SetSocksLevel("4");
        if (c.stored) {
            s.SetSocksLevel(c.given);
            EXPECT_EQ(s.SocksLevel(), c.stored) << c.given;
        } else {
            EXPECT_EQ(MessageOf<ESocketException>([&] { s.SetSocksLevel(c.given); }),
                      L"Invalid socks level. Must be 4, 4A or 5.")
                << c.given;
            EXPECT_EQ(s.SocksLevel(), "4") << c.given;
        }
    }

    TSocksRecorder r;
    TWSocket& s = *r.socket;
    // Unlike the level, the server name is trimmed.
    s.SetSocksServer("  127.0.0.1 ");
    EXPECT_EQ(s.SocksServer(), "127.0.0.1");
    EXPECT_TRUE(s.SocksServerAssigned());
    s.SetAddr("127.0.0.1");
    s.SetPort("0");
    EXPECT_EQ(MessageOf<ESocketException>([&] { s.Listen(); }), L"Listening is not supported thru socks server");
    EXPECT_EQ(s.State(), wsClosed);
    // The server is still set at this point, and that is what makes Connect refuse the protocol.
    s.SetProto("udp");
    EXPECT_EQ(MessageOf<ESocketException>([&] { s.Connect(); }),
              L"TCP is the only protocol supported thru socks server");
    // An empty name turns the proxy off again.
    s.SetSocksServer("");
    EXPECT_FALSE(s.SocksServerAssigned());
}

// What SOCKS 5 carries behind a one-byte length is refused by Connect before
// any connection is made.
TEST_F(SocksTest, OverlongFieldsAreRefusedBeforeConnecting) {
    struct Case {
        const char* name;
        std::string addr, user, password;
        bool authenticate;
        std::wstring text;
    };
    // 256 is 0x100, the first length that does not fit in one byte.
    const std::string big(256, 'x');
    const Case cases[] = {
        {"host", big, "", "", false, L"Socks 5 destination host name is longer than 255 bytes"},
        {"user", "cddb.example", big, "pw", true, L"Socks 5 usercode is longer than 255 bytes"},
        {"password", "cddb.example", "u1", big, true, L"Socks 5 password is longer than 255 bytes"},
    };
    // The count may include connections of earlier tests, so it is compared with itself later and
    // not with zero.
    const int before = Accepted();
    ASSERT_GE(before, 0);
    for (const Case& c : cases) {
        TSocksRecorder r;
        TWSocket& s = *r.socket;
        s.SetSocksServer("127.0.0.1");
        // Start is not used: Connect has to throw inside MessageOf, and no script should be left
        // queued for a connection that is never made.
        s.SetSocksPort(std::to_string(peers::Port("socks", "socks")));
        s.SocksUsercode = c.user;
        s.SocksPassword = c.password;
        s.SocksAuthentication = c.authenticate ? socksAuthenticateUsercode : socksNoAuthentication;
        s.SetAddr(c.addr);
        s.SetPort("80");
        EXPECT_EQ(MessageOf<ESocketException>([&] { s.Connect(); }), c.text) << c.name;
        EXPECT_EQ(s.State(), wsClosed) << c.name;
        // No socket handle exists after the refusal, so the lengths are checked before a socket is
        // created or, at the latest, it is released again.
        EXPECT_EQ(s.SocketHandle(), INVALID_SOCKET) << c.name;
    }
    // Time for a connection to reach the proxy, were one made.
    peers::PumpFor(200);
    EXPECT_EQ(Accepted(), before) << "the proxy saw a connection";
}

}  // namespace
