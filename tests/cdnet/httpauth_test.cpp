// The HTTP client's answers to challenges and relocations, against the
// scripted HTTP peer (tests/peers/httppeer.py): each exchange is read back
// from the peer's transcripts as the requests it received, connection by
// connection, with the credentials lines they carried.
#include "cdnet/httpprot.h"
#include "cdnet/netntlmmsgs.h"
#include "cdnet/netwsocketbinding.h"
#include "tests/cdnet/httptestclient.h"
#include "tests/cdnet/peerclient.h"
#include "tests/support/testsupport.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <fstream>
#include <string>
#include <vector>

namespace httpauth {
namespace {

// Takes the whole buffer whatever the stream's position, and by length, so zero bytes in a
// document are kept.
std::string TextOf(TMemoryStream& stream) {
    return std::string(static_cast<const char*>(stream.Memory()), static_cast<std::size_t>(stream.Size()));
}

// The peer's ports are looked up by name on each call, so expected texts must be built from this
// and not from a fixed number.
std::string PeerPort(const char* name = "http") { return std::to_string(peers::Port("http", name)); }
std::string PeerUrl(const std::string& path) { return "http://127.0.0.1:" + PeerPort() + path; }

// "alice:open sesame" in Base64, as the peer expects it.
const std::string kCredentials = "YWarK4Q6n5NxedYoTUPujBY=";

// A transcript that can be opened is the sign that its connection was made; ConnectionCount and
// ExchangeSince both rest on this.
bool TranscriptExists(const std::string& name) {
    return std::ifstream(peers::Folder() + "\\" + name, std::ios::binary).good();
}

// Transcripts are numbered from 1 for each port name, one for each connection.
std::string TranscriptName(const char* port, int n) {
    return std::string("http-") + port + "-" + std::to_string(n) + ".bin";
}

// The number of connections the peer has accepted on a port so far.
int ConnectionCount(const char* port = "http") {
    // Stops at the first missing number, so the numbers must have no gaps. The count includes
    // connections of earlier tests, which is why a test takes it before its request and reads what
    // came later.
    int n = 0;
    while (TranscriptExists(TranscriptName(port, n + 1))) ++n;
    return n;
}

// The requests of one transcript: each request line without its query and
// version, with " | " and each credentials line it carried; "; " between
// requests.
std::string RequestsOf(const std::string& bytes) {
    std::string out;
    std::size_t at = 0;
    while (at < bytes.size()) {
        const std::size_t end = bytes.find("\r\n\r\n", at);
        // A head without its closing blank line is an unfinished request and is left out.
        if (end == std::string::npos) break;
        const std::string head = bytes.substr(at, end - at);
        // Reset for each request: one without a Content-Length line has no body to skip.
        std::size_t length = 0;
        std::string summary;
        std::size_t lineStart = 0;
        bool first = true;
        while (lineStart <= head.size()) {
            std::size_t lineEnd = head.find("\r\n", lineStart);
            // The head was cut before its blank line, so its last line has no line end of its own.
            if (lineEnd == std::string::npos) lineEnd = head.size();
            const std::string line = head.substr(lineStart, lineEnd - lineStart);
            if (first) {
                // The search starts behind the space after the method and stops at the query or
                // the version: "GET /basic?mode=accept HTTP/1.0" becomes "GET /basic".
                summary = line.substr(0, line.find_first_of("? ", line.find(' ') + 1));
                first = false;
            } else if (line.rfind("Authorization: ", 0) == 0 || line.rfind("Proxy-Authorization: ", 0) == 0) {
                // The whole line is kept, header name included, so that server and proxy
                // credentials can be told apart.
                summary += " | " + line;
            } else if (line.rfind("Content-Length: ", 0) == 0) {
                length = std::stoul(line.substr(16));
            }
            lineStart = lineEnd + 2;
        }
        if (!out.empty()) out += "; ";
        out += summary;
        // Steps over the blank line and the body; otherwise the body of a POST would be read as
        // the start of the next request line.
        at = end + 4 + length;
    }
    return out;
}

// The requests on the port's connections after the first `after`; " # "
// between connections.
std::string ExchangeSince(int after, const char* port = "http") {
    std::string out;
    // Pass the ConnectionCount of the same port, taken before the request. Connections appear in
    // the order of their numbers.
    for (int n = after + 1; TranscriptExists(TranscriptName(port, n)); ++n) {
        if (!out.empty()) out += " # ";
        out += RequestsOf(peers::ReadTranscript(TranscriptName(port, n)));
    }
    return out;
}

using Client = HttpTestClient;

// A port of 0 means the peer is not running. The fatal checks in SetUp keep the test body from
// running then, so it does not fail later for a less obvious reason.
class HttpAuthTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_NE(peers::Port("http", "http"), 0) << "run through tests/peers/run_with_peers.py";
        ASSERT_NE(peers::Port("http", "http2"), 0);
    }
};

// ---------------------------------------------------------------------------
// Basic authentication
// ---------------------------------------------------------------------------

TEST_F(HttpAuthTest, BasicAuthenticationExchanges) {
    const std::string line = "Authorization: Basic " + kCredentials;
    const std::string proxyLine = "Proxy-Authorization: Basic " + kCredentials;
    // A request sent to a proxy names the full address in its request line, not just the path.
    const std::string proxied = "GET http://127.0.0.1:" + PeerPort() + "/basic";
    struct Case {
        const char* name;
        THttpAuthType serverAuth;
        THttpAuthType proxyAuth;
        THttpCliOptions options;
        bool viaProxy;
        const char* version;
        // The query is there for the peer, which it tells how to answer; RequestsOf drops it, so
        // it is absent from the expected exchange.
        std::string path;
        // In the notation of ExchangeSince. With version 1.0 the answer to the challenge goes over
        // a second connection, " # "; with 1.1 it follows on the same one, "; ".
        std::string exchange;
        int status;
        std::string document;
        // 2 once the credentials are accepted and 0 after a refusal. Credentials sent at once and
        // refused under httpoNoBasicAuth leave 1, as the state is not reset.
        int basicState;  // the Basic state afterwards (the proxy's through a proxy)
    } cases[] = {
        {"challenged, accepted", httpAuthNone, httpAuthNone, 0, false, "1.0", "/basic?mode=accept",
         "GET /basic # GET /basic | " + line, 200, "welcome", 2},
        {"challenged, refused", httpAuthNone, httpAuthNone, 0, false, "1.0", "/basic?mode=refuse",
         "GET /basic # GET /basic | " + line, 401, "", 0},
        {"challenged, kept connection", httpAuthNone, httpAuthNone, 0, false, "1.1", "/basic?mode=accept",
         "GET /basic; GET /basic | " + line, 200, "welcome", 2},
        {"sent at once, accepted", httpAuthBasic, httpAuthNone, 0, false, "1.0", "/basic?mode=accept",
         "GET /basic | " + line, 200, "welcome", 2},
        {"sent at once, refused", httpAuthBasic, httpAuthNone, 0, false, "1.0", "/basic?mode=refuse",
         "GET /basic | " + line, 401, "", 0},
        {"sent at once, refused, no retry option", httpAuthBasic, httpAuthNone, HttpOptionBit(httpoNoBasicAuth),
         false, "1.0", "/basic?mode=refuse", "GET /basic | " + line, 401, "", 1},
        {"no retry option guards only Basic", httpAuthNone, httpAuthNone, HttpOptionBit(httpoNoBasicAuth), false,
         "1.0", "/basic?mode=accept", "GET /basic # GET /basic | " + line, 200, "welcome", 2},
        {"proxy challenged", httpAuthNone, httpAuthNone, 0, true, "1.0", "/basic?as=proxy&mode=accept",
         proxied + " # " + proxied + " | " + proxyLine, 200, "welcome", 2},
        {"proxy challenged, refused", httpAuthNone, httpAuthNone, 0, true, "1.0", "/basic?as=proxy&mode=refuse",
         proxied + " # " + proxied + " | " + proxyLine, 407, "", 0},
        {"proxy credentials sent at once", httpAuthNone, httpAuthBasic, 0, true, "1.0",
         "/basic?as=proxy&mode=accept", proxied + " | " + proxyLine, 200, "welcome", 2},
    };
    for (const Case& k : cases) {
        // A new client for each case, so that no kept connection or authentication state carries
        // over.
        Client c;
        c.http->Username = "alice";
        c.http->Password = "open sesame";
        c.http->ServerAuth = k.serverAuth;
        c.http->ProxyAuth = k.proxyAuth;
        c.http->SetOptions(k.options);
        c.http->SetRequestVer(k.version);
        if (k.viaProxy) {
            c.http->Proxy = "127.0.0.1";
            c.http->ProxyPort = PeerPort();
            // The server credentials above stay set as well; the exchange shows that only the
            // proxy's line is sent.
            c.http->ProxyUsername = "alice";
            c.http->ProxyPassword = "open sesame";
        }
        const int before = ConnectionCount();
        ASSERT_TRUE(c.Run(httpGET, PeerUrl(k.path))) << k.name;
        EXPECT_EQ(ExchangeSince(before), k.exchange) << k.name;
        // A refusal is a completed request: 401 and 407 show in the status, not as an error.
        EXPECT_EQ(c.doneError, 0) << k.name;
        EXPECT_EQ(c.doneStatus, k.status) << k.name;
        EXPECT_EQ(TextOf(c.rcvd), k.document) << k.name;
        // Time for a late report from the network to arrive, were one to come.
        peers::PumpFor(50);
        // The challenged request and its repetition must end in a single report to the caller.
        EXPECT_EQ(c.doneCount, 1) << k.name;
        EXPECT_EQ(k.viaProxy ? c.http->ProxyAuthBasicState() : c.http->AuthBasicState(), k.basicState) << k.name;
    }
}

// Credentials go out at once on the first request. The second one, on the kept connection, is sent
// without them, is challenged, and is then repeated with them, which makes three requests on one
// connection for two runs.
TEST_F(HttpAuthTest, ReusedProxyConnectionStartsWithoutProxyCredentials) {
    Client c;
    c.http->SetRequestVer("1.1");
    c.http->Proxy = "127.0.0.1";
    c.http->ProxyPort = PeerPort();
    c.http->ProxyAuth = httpAuthBasic;
    c.http->ProxyUsername = "alice";
    c.http->ProxyPassword = "open sesame";
    const std::string url = "http://127.0.0.1:" + PeerPort() + "/basic?as=proxy&mode=accept";
    const std::string request = "GET http://127.0.0.1:" + PeerPort() + "/basic";
    const int before = ConnectionCount();
    ASSERT_TRUE(c.Run(httpGET, url));
    EXPECT_EQ(c.doneStatus, 200);
    ASSERT_TRUE(c.Run(httpGET, url));
    EXPECT_EQ(c.doneStatus, 200);
    EXPECT_EQ(c.doneError, 0);
    EXPECT_EQ(c.doneCount, 2);
    const std::string line = " | Proxy-Authorization: Basic " + kCredentials;
    EXPECT_EQ(ExchangeSince(before), request + line + "; " + request + "; " + request + line);
    // The stream is not emptied between the runs, so it holds both documents; nothing of the
    // challenge in between was added to it.
    EXPECT_EQ(TextOf(c.rcvd), "welcomewelcome");
}

// ---------------------------------------------------------------------------
// NTLM
// ---------------------------------------------------------------------------

TEST_F(HttpAuthTest, NtlmExchanges) {
    // The expected type 3 message is computed from these bytes, so they must equal the challenge
    // the peer sends in its type 2 message.
    const TNtlmChallenge challenge{0x01, 0x23, 0x45, 0x67, 0x89, 0xab, 0xcd, 0xef};
    std::string host;
    try {
        // The host name is part of the type 3 message. If it can't be found, the expected message
        // is built with an empty name.
        host = NetWSocket::LocalHostName();
    } catch (Exception&) {
        host.clear();
    }
    const std::string type1 = " | Authorization: NTLM " + NtlmNegotiateMessage("", "");
    const std::string type3 = NtlmAuthenticateMessage("", host, "alice", "open sesame", challenge);
    // Tells the peer which type 3 message to accept; the case with "other" here is refused with
    // 401.
    const std::string expect = "/ntlm?expect=" + type3;
    struct Case {
        const char* name;
        THttpAuthType serverAuth;
        std::string path;
        // NTLM authenticates a connection, so types 1 and 3 must travel on the same one: they are
        // joined by "; ", while the first, unauthenticated request may have a connection of its
        // own.
        std::string exchange;
        int status;
    } cases[] = {
        {"challenged", httpAuthNone, expect,
         "GET /ntlm # GET /ntlm" + type1 + "; GET /ntlm | Authorization: NTLM " + type3, 200},
        {"type 1 at once", httpAuthNtlm, expect,
         "GET /ntlm" + type1 + "; GET /ntlm | Authorization: NTLM " + type3, 200},
        {"type 3 refused", httpAuthNone, "/ntlm?expect=other",
         "GET /ntlm # GET /ntlm" + type1 + "; GET /ntlm | Authorization: NTLM " + type3, 401},
        {"malformed type 2", httpAuthNone, "/ntlm?bad=1&expect=x", "GET /ntlm # GET /ntlm" + type1, 401},
        {"no challenge", httpAuthNone, "/noauth", "GET /noauth", 401},
        {"another scheme only", httpAuthNone, "/otherscheme", "GET /otherscheme", 401},
    };
    for (const Case& k : cases) {
        Client c;
        c.http->Username = "alice";
        c.http->Password = "open sesame";
        c.http->ServerAuth = k.serverAuth;
        const int before = ConnectionCount();
        ASSERT_TRUE(c.Run(httpGET, PeerUrl(k.path))) << k.name;
        EXPECT_EQ(ExchangeSince(before), k.exchange) << k.name;
        EXPECT_EQ(c.doneError, 0) << k.name;
        EXPECT_EQ(c.doneStatus, k.status) << k.name;
        EXPECT_EQ(TextOf(c.rcvd), k.status == 200 ? "authenticated" : "") << k.name;
        // 4 after success. The state is 0 both when the exchange broke off, as after a malformed
        // type 2, and when it never began, as with another scheme.
        EXPECT_EQ(c.http->AuthNTLMState(), k.status == 200 ? 4 : 0) << k.name;
        // Time for a late report from the network to arrive, were one to come.
        peers::PumpFor(50);
        EXPECT_EQ(c.doneCount, 1) << k.name;
    }
}

// ---------------------------------------------------------------------------
// Relocation
// ---------------------------------------------------------------------------

TEST_F(HttpAuthTest, RelocationOnAKeptConnectionUsesIt) {
    // Both requests share one connection, and the caller sees a single finished request with the
    // new document only.
    Client c;
    c.http->SetRequestVer("1.1");
    int changes = 0;
    c.http->OnLocationChange = [&](TObject*) { ++changes; };
    const int before = ConnectionCount();
    ASSERT_TRUE(c.Run(httpGET, PeerUrl("/reloc")));
    EXPECT_EQ(ExchangeSince(before), "GET /reloc; GET /new");
    EXPECT_EQ(c.doneStatus, 200);
    EXPECT_EQ(c.doneError, 0);
    EXPECT_EQ(TextOf(c.rcvd), "new document");
    EXPECT_EQ(changes, 1);
    // Location is the full address of the new document once the relocation has been followed.
    EXPECT_EQ(c.http->Location(), PeerUrl("/new"));
    EXPECT_EQ(c.http->DocName(), "new");
}

TEST_F(HttpAuthTest, RelocationToAnotherHostConnectsThere) {
    Client c;
    const std::string port2 = PeerPort("http2");
    const int before = ConnectionCount();
    // Each port has its own transcript numbers, so the second one needs its own count.
    const int before2 = ConnectionCount("http2");
    ASSERT_TRUE(c.Run(httpGET, PeerUrl("/away?to=" + port2)));
    EXPECT_EQ(ExchangeSince(before), "GET /away");
    EXPECT_EQ(ExchangeSince(before2, "http2"), "GET /x");
    const std::string second = peers::ReadTranscript(TranscriptName("http2", before2 + 1));
    // The Host line must name the new host and port, not those of the first request. The line ends
    // on both sides make sure the whole line matches.
    EXPECT_NE(second.find("\r\nHost: localhost:" + port2 + "\r\n"), std::string::npos) << second;
    EXPECT_EQ(c.doneStatus, 200);
    EXPECT_EQ(c.doneError, 0);
    EXPECT_EQ(TextOf(c.rcvd), "x document");
    EXPECT_EQ(c.http->Location(), "http://localhost:" + port2 + "/x");
}

// On one connection five relocations are followed by default: the sixth reply, numbered 5 because
// n starts at 0, ends the request with its 302. When each relocation needs a new connection, the
// third reply is already the last.
TEST_F(HttpAuthTest, RelocationCountEndsEndlessRelocations) {
    struct Case {
        const char* name;
        const char* version;
        const char* path;
        int allowUpTo;  // OnLocationChangeExceeded allows counts below this (0: not assigned)
        int requests;
        int connections;
        std::string document;
    } cases[] = {
        {"same connection", "1.1", "/loop?n=0", 0, 6, 1, "5"},
        {"same connection, more allowed", "1.1", "/loop?n=0", 8, 8, 1, "7"},
        {"new connection each", "1.0", "/hop?n=0", 0, 3, 3, ""},
    };
    for (const Case& k : cases) {
        Client c;
        c.http->SetRequestVer(k.version);
        std::vector<int> exceeded;
        // Assigned only where a case asks for it, so the other cases run with the default limit.
        if (k.allowUpTo > 0)
            c.http->OnLocationChangeExceeded = [&](TObject*, std::int32_t count, bool& allow) {
                exceeded.push_back(count);
                // With 8, the counts 6 and 7 are allowed and 8 is refused, so the handler is
                // called three times and eight requests are sent.
                allow = count < k.allowUpTo;
            };
        const int before = ConnectionCount();
        ASSERT_TRUE(c.Run(httpGET, PeerUrl(k.path))) << k.name;
        const std::string exchange = ExchangeSince(before);
        // Separators stand between connections, so an exchange that is not empty has one
        // connection more than it has " # ".
        int requests = 0, connections = exchange.empty() ? 0 : 1;
        for (std::size_t at = exchange.find("GET "); at != std::string::npos; at = exchange.find("GET ", at + 1))
            ++requests;
        for (std::size_t at = exchange.find(" # "); at != std::string::npos; at = exchange.find(" # ", at + 1))
            ++connections;
        EXPECT_EQ(requests, k.requests) << k.name << ": " << exchange;
        EXPECT_EQ(connections, k.connections) << k.name << ": " << exchange;
        // The relocation that is not followed is reported as the result, without an error, and its
        // body is the document.
        EXPECT_EQ(c.doneStatus, 302) << k.name;
        EXPECT_EQ(c.doneError, 0) << k.name;
        EXPECT_EQ(TextOf(c.rcvd), k.document) << k.name;
        if (k.allowUpTo > 0) {
            EXPECT_EQ(exceeded, (std::vector<int>{6, 7, 8})) << k.name;
        }
        // Time for a late report from the network to arrive, were one to come.
        peers::PumpFor(50);
        EXPECT_EQ(c.doneCount, 1) << k.name;
    }
}

TEST_F(HttpAuthTest, PostAnsweredByARelocationIsRepeatedAsGet) {
    Client c;
    c.http->SetRequestVer("1.1");
    TMemoryStream body;
    body.WriteBuffer("a=b&c", 5);
    // Writing left the position at the end; the body is to be sent from the start.
    body.SetPosition(0);
    c.http->SendStream = &body;
    const int before = ConnectionCount();
    ASSERT_TRUE(c.Run(httpPOST, PeerUrl("/postreloc")));
    // The five bytes of the body are skipped through the Content-Length of the POST, so the GET
    // behind it is found.
    EXPECT_EQ(ExchangeSince(before), "POST /postreloc; GET /post");
    // The type reported at the end is that of the repeated request, not of the one the caller
    // started.
    EXPECT_EQ(c.doneType, httpGET);
    EXPECT_EQ(c.doneStatus, 200);
    EXPECT_EQ(TextOf(c.rcvd), "0 bytes");
}

// The relative location leads to /dir/length, in the folder of the first request. The long one
// must arrive with all 10240 letters, uncut. After /ftploc no second request is sent and the
// status is 501.
TEST_F(HttpAuthTest, UnusualLocationsEndTheRequest) {
    struct Case {
        const char* path;
        std::string exchange;
        int status;
        std::string document;
    } cases[] = {
        {"/dir/relative", "GET /dir/relative # GET /dir/length", 200, "hello world"},
        {"/longloc", "GET /longloc # GET /" + std::string(10240, 'a'), 404, ""},
        {"/ftploc", "GET /ftploc", 501, ""},
    };
    for (const Case& k : cases) {
        Client c;
        const int before = ConnectionCount();
        ASSERT_TRUE(c.Run(httpGET, PeerUrl(k.path))) << k.path;
        EXPECT_EQ(ExchangeSince(before), k.exchange) << k.path;
        EXPECT_EQ(c.doneStatus, k.status) << k.path;
        EXPECT_EQ(TextOf(c.rcvd), k.document) << k.path;
        // Time for a late report from the network to arrive, were one to come.
        peers::PumpFor(50);
        // One report for each request, also where the relocation was not followed.
        EXPECT_EQ(c.doneCount, 1) << k.path;
    }
}

}  // namespace
}  // namespace httpauth
