// The HTTP client against the scripted HTTP peer (tests/peers/httppeer.py)
// on loopback: the request bytes as the peer received them, the forms of
// reply with the document and OnRequestDone they give, replies that break
// off or cannot be read, the errors of a request, and the trace.
#include "cdnet/httpprot.h"
#include "tests/cdnet/httptestclient.h"
#include "tests/cdnet/peerclient.h"
#include "tests/support/testsupport.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

using namespace NetWSocket;

namespace {

// The text is built from the stream's size, not up to a terminator, so zero bytes inside a body
// survive. The /nocolon row needs this: its body is the three bytes a, 0, b.
std::string TextOf(TMemoryStream& stream) {
    return std::string(static_cast<const char*>(stream.Memory()), static_cast<std::size_t>(stream.Size()));
}

// The path is joined straight to the port, so it must begin with a slash. It may carry a query, as
// in "/big?n=100000".
std::string PeerUrl(const std::string& path) {
    return "http://127.0.0.1:" + std::to_string(peers::Port("http", "http")) + path;
}

using Client = HttpTestClient;

// Each test makes its own Client. The fixture holds only the control channel, through which the
// test asks the peer what it received.
class HttpTest : public ::testing::Test {
protected:
    // A fatal failure in SetUp keeps the test body from running, so without the peers a test stops
    // here with the hint and not in a request to port 0.
    void SetUp() override {
        ASSERT_NE(peers::Port("http", "http"), 0) << "run through tests/peers/run_with_peers.py";
        ASSERT_TRUE(control.Connected());
    }

    // What the peer received on its last connection.
    std::string LastTranscript() {
        const std::string reply = control.Command("transcript");
        // A good reply is "ok " followed by the transcript's name, hence substr(3). Any other
        // reply is returned in parentheses, so the caller's comparison fails and shows what the
        // peer answered.
        if (reply.rfind("ok ", 0) != 0) return "(" + reply + ")";
        // The name outlives the call because the keep-alive test compares the names after two
        // requests.
        lastTranscriptName = reply.substr(3);
        return peers::ReadTranscript(lastTranscriptName);
    }

    peers::TPeerControl control{"http"};
    std::string lastTranscriptName;
};

// ---------------------------------------------------------------------------
// Request bytes
// ---------------------------------------------------------------------------

TEST_F(HttpTest, DatabaseQueryWithDefaultSettingsIsExact) {
    Client c;
    const std::string path = "/~cddb/cddb.cgi?cmd=cddb+query+12025603+3+150+14295+31520+600"
                             "&hello=vosslane+example.org+vosslane+2.0&proto=5";
    // Run returns true once OnRequestDone has fired, whatever the outcome. The 404 checked below
    // therefore passes this assertion.
    ASSERT_TRUE(c.Run(httpGET, PeerUrl(path)));
    // The whole request is compared as one string, so an added, missing or reordered header line
    // fails the test, as does a changed line end.
    EXPECT_EQ(LastTranscript(), "GET " + path + " HTTP/1.0\r\n"
                                "Accept: image/gif, image/x-xbitmap, image/jpeg, image/pjpeg, */*\r\n"
                                "User-Agent: Mozilla/4.0 (compatible; HttpCli)\r\n"
                                "Host: 127.0.0.1:" + std::to_string(peers::Port("http", "http")) + "\r\n"
                                "\r\n");
    // An error status from the server is not an error of the exchange: a reply that was read to
    // its end gives error 0 even with status 404.
    EXPECT_EQ(c.doneError, 0);
    EXPECT_EQ(c.doneStatus, 404);
    // The document name is the last part of the path without the query: "/~cddb/cddb.cgi?cmd=..."
    // gives "cddb.cgi".
    EXPECT_EQ(c.http->DocName(), "cddb.cgi");
}

TEST_F(HttpTest, ThroughProxyTheRequestLineCarriesTheAbsoluteUrl) {
    Client c;
    c.http->Proxy = "127.0.0.1";
    c.http->ProxyPort = std::to_string(peers::Port("http", "http"));
    // The URL has no port, so the Host line expected below has none either. The connection itself
    // goes to the address and port of the proxy.
    ASSERT_TRUE(c.Run(httpGET, "http://localhost/proxied/length"));
    EXPECT_EQ(LastTranscript(), "GET http://localhost/proxied/length HTTP/1.0\r\n"
                                "Accept: image/gif, image/x-xbitmap, image/jpeg, image/pjpeg, */*\r\n"
                                "User-Agent: Mozilla/4.0 (compatible; HttpCli)\r\n"
                                "Host: localhost\r\n"
                                "\r\n");
    EXPECT_EQ(c.doneError, 0);
    EXPECT_EQ(TextOf(c.rcvd), "hello world");
}

TEST_F(HttpTest, OptionalLinesInTheirOrder) {
    Client c;
    c.http->Sender = "me@example.org";
    c.http->Reference = "http://127.0.0.1/from";
    c.http->Connection = "Keep-Alive";
    c.http->AcceptLanguage = "en";
    c.http->NoCache = true;
    // The time goes out as GMT with its digits unshifted: 8:49:37 here must appear as 08:49:37 GMT
    // in the header.
    c.http->ModifiedSince = EncodeDateTime(1994, 11, 6, 8, 49, 37, 0);
    c.http->Cookie = "id=42";
    // Only the beginning of the range is set, which gives the open form "bytes=100-".
    c.http->ContentRangeBegin = "100";
    // The handler may still change the list of headers. A line pushed here comes after the
    // client's own lines and before the empty line that ends the header.
    c.http->OnBeforeHeaderSend = [](TObject*, const std::string& method, std::vector<std::string>& headers) {
        EXPECT_EQ(method, "GET");
        headers.push_back("X-Added: by the event");
    };
    std::vector<std::string> commands;
    // The line is passed by reference, and what the handler leaves in it is what gets sent. It is
    // recorded before the change, so commands holds the "en" line while the peer receives "de".
    c.http->OnCommand = [&](TObject*, std::string& line) {
        commands.push_back(line);
        if (line.rfind("Accept-Language", 0) == 0) line = "Accept-Language: de";
    };
    ASSERT_TRUE(c.Run(httpGET, PeerUrl("/length")));
    const std::string host = "Host: 127.0.0.1:" + std::to_string(peers::Port("http", "http"));
    const std::string expected = "GET /length HTTP/1.0\r\n"
                                 "From: me@example.org\r\n"
                                 "Accept: image/gif, image/x-xbitmap, image/jpeg, image/pjpeg, */*\r\n"
                                 "Referer: http://127.0.0.1/from\r\n"
                                 "Connection: Keep-Alive\r\n"
                                 "Accept-Language: de\r\n"
                                 "User-Agent: Mozilla/4.0 (compatible; HttpCli)\r\n" +
                                 host + "\r\n"
                                 "Pragma: no-cache\r\n"
                                 "If-Modified-Since: Sun, 06 Nov 1994 08:49:37 GMT\r\n"
                                 "Cookie: id=42\r\n"
                                 "Range: bytes=100-\r\n"
                                 "X-Added: by the event\r\n"
                                 "\r\n";
    EXPECT_EQ(LastTranscript(), expected);
    // The request line, twelve header lines and the closing empty line make 14. The assertion is
    // fatal because back() needs an element.
    ASSERT_EQ(commands.size(), 14u);
    EXPECT_EQ(commands.back(), "");
    // The range is used up by the request. If it stayed set, the next request would ask for a part
    // of its document too.
    EXPECT_EQ(c.http->ContentRangeBegin, "");
    EXPECT_EQ(c.cookies, std::vector<std::string>{"id=42; path=/"});
}

TEST_F(HttpTest, PostSendsItsBodyWhole) {
    Client c;
    TMemoryStream body;
    std::string bytes;
    // The pattern repeats every 26 bytes and 8192 is no multiple of 26 (it leaves 2), so a full
    // piece lost or swapped shifts the letters and shows in the comparison.
    for (int i = 0; i < 20000; ++i) bytes += static_cast<char>('a' + i % 26);
    body.WriteBuffer(bytes.data(), static_cast<int>(bytes.size()));
    // Writing left the position behind the last byte. It goes back to the start so that the client
    // reads the body from its first byte.
    body.SetPosition(0);
    c.http->SendStream = &body;
    int sendPieces = 0;
    bool sendEnd = false;
    c.http->OnSendData = [&](TObject*, const void*, int len) {
        EXPECT_LE(len, 8192);
        ++sendPieces;
    };
    c.http->OnSendEnd = [&](TObject*) { sendEnd = true; };
    ASSERT_TRUE(c.Run(httpPOST, PeerUrl("/post")));
    EXPECT_EQ(LastTranscript(), "POST /post HTTP/1.0\r\n"
                                "Accept: image/gif, image/x-xbitmap, image/jpeg, image/pjpeg, */*\r\n"
                                "Content-Type: application/x-www-form-urlencoded\r\n"
                                "User-Agent: Mozilla/4.0 (compatible; HttpCli)\r\n"
                                "Host: 127.0.0.1:" + std::to_string(peers::Port("http", "http")) + "\r\n"
                                "Content-Length: 20000\r\n"
                                "\r\n" + bytes);
    EXPECT_EQ(TextOf(c.rcvd), "20000 bytes");
    EXPECT_EQ(c.doneType, httpPOST);
    EXPECT_EQ(c.doneError, 0);
    // 20000 bytes in pieces of at most 8192 are 8192 + 8192 + 3616, so three events.
    EXPECT_EQ(sendPieces, 3);
    EXPECT_TRUE(sendEnd);
}

TEST_F(HttpTest, ConnectEndsWithTheProxyStatusWhileTheProxyKeepsTheConnection) {
    Client c;
    const std::string port = std::to_string(peers::Port("http", "http"));
    c.http->Proxy = "127.0.0.1";
    c.http->ProxyPort = port;
    // An https URL with a proxy set makes the client send CONNECT, although the request was
    // started as a GET.
    ASSERT_TRUE(c.Run(httpGET, "https://127.0.0.1:" + port + "/x"));
    EXPECT_EQ(c.doneError, 0);
    EXPECT_EQ(c.doneStatus, 200);
    EXPECT_EQ(c.http->ReasonPhrase(), "Connection established");
    // The peer holds the connection open: the request did not wait for it.
    EXPECT_EQ(c.http->CtrlSocket()->State(), wsConnected);
    // The transcript ends with the CONNECT header. The path /x appears nowhere in it, and no GET
    // follows.
    EXPECT_EQ(LastTranscript(), "CONNECT 127.0.0.1:" + port + " HTTP/1.0\r\n"
                                "User-Agent: Mozilla/4.0 (compatible; HttpCli)\r\n"
                                "Host: 127.0.0.1:" + port + "\r\n"
                                "Proxy-Connection: Keep-Alive\r\n"
                                "Content-Length: 0\r\n"
                                "\r\n");
}

// ---------------------------------------------------------------------------
// Forms of reply
// ---------------------------------------------------------------------------

TEST_F(HttpTest, FormsOfReply) {
    struct Case {
        const char* path;
        THttpRequest request;
        // A std::string and not a character pointer, since one row's document contains a zero byte
        // and is built with an explicit length of 3.
        std::string document;
        // Zero also covers replies without a body, such as 204 and 304. A broken reply gives
        // httpErrBrokenReply but keeps what was read before the break: /truncated still has its
        // status 200 and its ten bytes.
        std::uint16_t error;
        // Zero where no status line could be read: the reply had none, was empty, or began with
        // something unreadable.
        int status;
        const char* reason;  // nullptr: not checked
    } cases[] = {
        {"/plain10", httpGET, "the whole stream until the close", 0, 200, "OK"},
        {"/length", httpGET, "hello world", 0, 200, "OK"},
        {"/chunked", httpGET, "0123456789abcdefxyz", 0, 200, "OK"},
        {"/continue", httpGET, "real", 0, 200, "OK"},
        {"/headerless", httpGET, "<HTML><BODY>no header</BODY></HTML>\r\nsecond line\r\n", 0, 0, nullptr},
        {"/head", httpHEAD, "", 0, 200, "OK"},
        {"/nocontent", httpGET, "", 0, 204, "No Content"},
        {"/notmodified", httpGET, "", 0, 304, "Not Modified"},
        {"/zeros", httpGET, "hello", 0, 200, "OK"},
        {"/nocolon", httpGET, std::string("a\0b", 3), 0, 200, "OK"},
        {"/badlength", httpGET, "body", 0, 200, "OK"},
        {"/neglength", httpGET, "body", 0, 200, "OK"},
        // Replies that break off or cannot be read.
        {"/truncated", httpGET, "0123456789", httpErrBrokenReply, 200, HttpBrokenBodyText},
        {"/midheader", httpGET, "", httpErrBrokenReply, 200, HttpBrokenHeaderText},
        {"/nothing", httpGET, "", httpErrBrokenReply, 0, HttpBrokenHeaderText},
        {"/hugechunk", httpGET, "", httpErrBrokenReply, 200, HttpBrokenChunkText},
        {"/endless", httpGET, "", httpErrBrokenReply, 200, HttpBrokenLineText},
        {"/badstatus", httpGET, "", httpErrBrokenReply, 0, HttpBrokenStatusText},
        {"/onlylf", httpGET, "", httpErrBrokenReply, 0, HttpBrokenStatusText},
    };
    for (const Case& k : cases) {
        // A new client for each row, so the received stream, the recorded data and doneCount start
        // empty and nothing carries over from the row before.
        Client c;
        ASSERT_TRUE(c.Run(k.request, PeerUrl(k.path))) << k.path;
        EXPECT_EQ(c.doneCount, 1) << k.path;
        EXPECT_EQ(c.doneType, k.request) << k.path;
        EXPECT_EQ(c.doneError, k.error) << k.path;
        EXPECT_EQ(c.doneStatus, k.status) << k.path;
        if (k.reason) {
            EXPECT_EQ(c.http->ReasonPhrase(), k.reason) << k.path;
        }
        EXPECT_EQ(TextOf(c.rcvd), k.document) << k.path;
        // With content coding off the body reaches the event unchanged.
        EXPECT_EQ(c.docData, k.document) << k.path;
        EXPECT_EQ(c.http->State(), httpReady) << k.path;
        // Nothing more is reported afterwards, given time for a late report
        // from the network.
        peers::PumpFor(50);
        EXPECT_EQ(c.doneCount, 1) << k.path;
    }
}

TEST_F(HttpTest, KeepAliveServesTwoRequestsOnOneConnection) {
    Client c;
    c.http->SetRequestVer("1.1");
    ASSERT_TRUE(c.Run(httpGET, PeerUrl("/keepalive")));
    EXPECT_EQ(c.doneError, 0);
    EXPECT_FALSE(c.http->CloseRequested());
    // Called only to fill lastTranscriptName. The name is copied on the next line because the
    // later call overwrites it.
    LastTranscript();
    const std::string first = lastTranscriptName;
    ASSERT_TRUE(c.Run(httpGET, PeerUrl("/keepalive")));
    EXPECT_EQ(c.doneError, 0);
    EXPECT_EQ(c.doneStatus, 200);
    // Nothing empties the receive stream between the two runs, so the second "hello" is appended
    // to the first.
    EXPECT_EQ(TextOf(c.rcvd), "hellohello");
    const std::string transcript = LastTranscript();
    EXPECT_EQ(lastTranscriptName, first) << "the second request came on a new connection";
    std::size_t requests = 0;
    // Each search starts one character past the last hit; from the hit itself it would find the
    // same place forever.
    for (std::size_t at = transcript.find("GET /keepalive HTTP/1.1"); at != std::string::npos;
         at = transcript.find("GET /keepalive HTTP/1.1", at + 1))
        ++requests;
    EXPECT_EQ(requests, 2u);
}

TEST_F(HttpTest, TwentyMegabytesStreamIntoTheReceiveStream) {
    Client c;
    constexpr int kSize = 20000000;
    std::int64_t eventBytes = 0;
    // This replaces the recording handler of HttpTestClient, so docData stays empty and the 20 MB
    // are not held a second time.
    c.http->OnDocData = [&](TObject*, const void*, int len) { eventBytes += len; };
    ASSERT_TRUE(c.Run(httpGET, PeerUrl("/big?n=" + std::to_string(kSize))));
    EXPECT_EQ(c.doneError, 0);
    // Fatal, because the loop below reads kSize bytes from the stream's memory.
    ASSERT_EQ(c.rcvd.Size(), kSize);
    EXPECT_EQ(eventBytes, kSize);
    const auto* bytes = static_cast<const unsigned char*>(c.rcvd.Memory());
    int wrong = 0;
    // The peer's byte at position i is i % 251, so byte 8192 must be 160. As 251 does not divide
    // the usual buffer sizes, a lost or repeated block shows. Mismatches are counted, since one
    // check per byte could print millions of failures.
    for (int i = 0; i < kSize; ++i) wrong += bytes[i] != i % 251;
    EXPECT_EQ(wrong, 0);
}

TEST_F(HttpTest, BandwidthControlPausesAndResumesUntilTheBodyIsWhole) {
    Client c;
    c.http->SetOptions(HttpOptionBit(httpoBandwidthControl));
    // 20 000 bytes per sample of 100 ms: the body needs several samples.
    c.http->BandwidthLimit = 200000;
    c.http->BandwidthSampling = 100;
    // At 20 000 bytes per sample this is five samples' worth, enough for the limit to be reached
    // before the body ends.
    constexpr int kSize = 100000;
    bool sawPause = false;
    // The socket resumes after each pause, so the flag keeps the first sighting; looking at
    // Paused() after the request would come too late.
    c.http->OnDocData = [&](TObject*, const void*, int) { sawPause = sawPause || c.http->CtrlSocket()->Paused(); };
    ASSERT_TRUE(c.Run(httpGET, PeerUrl("/big?n=" + std::to_string(kSize))));
    EXPECT_EQ(c.doneError, 0);
    ASSERT_EQ(c.rcvd.Size(), kSize);
    const auto* bytes = static_cast<const unsigned char*>(c.rcvd.Memory());
    int wrong = 0;
    for (int i = 0; i < kSize; ++i) wrong += bytes[i] != i % 251;
    EXPECT_EQ(wrong, 0);
    EXPECT_TRUE(sawPause) << "the socket was never paused";
    EXPECT_TRUE(HttpOptionIn(httpoBandwidthControl, c.http->Options()));
}

TEST_F(HttpTest, RunRequestWaitsAndRaisesOnAnErrorStatus) {
    Client c;
    c.http->URL = PeerUrl("/length");
    // Unlike GetAsync, this returns only when the request is over, so the state and the document
    // are checked without pumping messages.
    c.http->RunRequest(httpGET);
    EXPECT_EQ(c.http->State(), httpReady);
    EXPECT_EQ(TextOf(c.rcvd), "hello world");
    c.http->URL = PeerUrl("/unknown");
    try {
        c.http->RunRequest(httpGET);
        ADD_FAILURE() << "a 404 was not raised";
    } catch (EHttpException& e) {
        EXPECT_EQ(e.ErrorCode, 404);
        EXPECT_EQ(e.Message(), L"Not Found");
    }
    // Both requests still report their end.
    EXPECT_TRUE(peers::PumpUntil([&] { return c.doneCount == 2; }));
}

// ---------------------------------------------------------------------------
// Errors
// ---------------------------------------------------------------------------

TEST_F(HttpTest, RefusedRequestsRaise) {
    Client c;
    c.http->URL = PeerUrl("/silent");
    // GetAsync returns at once and the peer leaves the request unanswered, so the component is
    // still busy at the second call.
    c.http->GetAsync();
    try {
        c.http->GetAsync();
        ADD_FAILURE() << "a second request while busy was accepted";
    } catch (EHttpException& e) {
        EXPECT_EQ(e.ErrorCode, 1);
        EXPECT_EQ(e.Message(), L"HTTP component HttpCli1 is busy");
    }
    // The component must be ready again before the POST below, which has to fail for its missing
    // stream (code 2) and not for being busy (code 1).
    c.http->Abort();
    ASSERT_TRUE(peers::PumpUntil([&] { return c.doneCount == 1; }));

    try {
        c.http->StartRequest(httpPOST);
        ADD_FAILURE() << "a POST without SendStream was accepted";
    } catch (EHttpException& e) {
        EXPECT_EQ(e.ErrorCode, 2);
        EXPECT_EQ(e.Message(), L"HTTP component has nothing to post or put");
    }
    try {
        c.http->SetRequestVer("2.0");
        ADD_FAILURE() << "version 2.0 was accepted";
    } catch (EHttpException& e) {
        EXPECT_EQ(e.ErrorCode, 5);
        EXPECT_EQ(e.Message(), L"Insupported HTTP version");
    }
    // The refused value must leave the earlier version in place.
    EXPECT_EQ(c.http->RequestVer(), "1.0");
}

TEST_F(HttpTest, AbortWhileIdleReportsBeforeReturning) {
    Client c;
    c.http->Abort();
    // No messages are pumped between Abort and this check, so the event must have fired inside the
    // call. An idle abort reports error 0 with status 200, unlike the abort of a running request
    // in the next test.
    EXPECT_EQ(c.doneCount, 1);
    EXPECT_EQ(c.doneError, 0);
    EXPECT_EQ(c.doneStatus, 200);
    EXPECT_EQ(c.http->ReasonPhrase(), "OK");
}

TEST_F(HttpTest, AbortDuringARequest) {
    Client c;
    c.http->URL = PeerUrl("/silent");
    c.http->GetAsync();
    // Waiting for this state makes sure the abort strikes after the connection is made and before
    // a reply header has been read.
    ASSERT_TRUE(peers::PumpUntil([&] { return c.http->State() == httpWaitingHeader; }));
    c.http->Abort();
    EXPECT_EQ(c.http->State(), httpReady);
    EXPECT_EQ(c.doneCount, 0) << "OnRequestDone is posted, not fired inside Abort";
    ASSERT_TRUE(peers::PumpUntil([&] { return c.doneCount == 1; }));
    EXPECT_EQ(c.doneError, 3);
    // No reply header was read, so this 404 and its reason come from the client itself, not from
    // the server.
    EXPECT_EQ(c.doneStatus, 404);
    EXPECT_EQ(c.http->ReasonPhrase(), "Connection aborted on request");
}

TEST_F(HttpTest, ConnectionFailures) {
    struct Case {
        std::string url;
        int status;
        std::string reason;
        // False means that the error code is not checked for this row, not that it must be zero.
        bool errorSet;
    } cases[] = {
        // A label longer than 63 characters fails without asking a resolver.
        {"http://" + std::string(64, 'a') + ".invalid/x", 404, "can't resolve hostname to IP address", true},
        {"http://127.0.0.1:" + std::to_string(peers::Port("refused", "refused")) + "/x", 404,
         "Connection refused (Error #10061)", true},
        // The protocol is checked after the lookup.
        {"ftp://127.0.0.1/x", 501, "Protocol \"ftp\" not implemented", false},
    };
    for (const Case& k : cases) {
        Client c;
        ASSERT_TRUE(c.Run(httpGET, k.url)) << k.url;
        EXPECT_EQ(c.doneStatus, k.status) << k.url;
        EXPECT_EQ(c.http->ReasonPhrase(), k.reason) << k.url;
        if (k.errorSet) {
            EXPECT_NE(c.doneError, 0) << k.url;
        }
        EXPECT_EQ(c.http->State(), httpReady) << k.url;
    }
}

// ---------------------------------------------------------------------------
// Trace
// ---------------------------------------------------------------------------

TEST_F(HttpTest, TraceFollowsTheRequest) {
    Client c;
    TObjectPtr<TNetLogger> logger(new TNetLogger(nullptr));
    logger->SetLogOptions(LogOptionSet({loDestEvent, loProtSpecInfo}));
    std::vector<std::string> lines;
    logger->SetOnNetLogEvent([&](TObject*, TLogOption, const std::string& msg) { lines.push_back(msg); });
    c.http->SetNetLogger(logger.get());
    ASSERT_TRUE(c.Run(httpGET, PeerUrl("/length")));
    // The logger and the vector it writes to are declared after the client and so are destroyed
    // before it. Detaching here keeps the client's own destruction from logging into them.
    c.http->SetNetLogger(nullptr);
    std::size_t at = 0;
    // The position is not reset between the wanted lines, so each must come after the one before,
    // with other lines allowed in between. Once one is missing, the position stands at the end and
    // the later ones fail too.
    for (const std::string wanted : {"Login 127.0.0.1", "End of header", "End of document", "State = httpReady"}) {
        while (at < lines.size() && lines[at] != wanted) ++at;
        EXPECT_LT(at, lines.size()) << "\"" << wanted << "\" missing or out of order";
    }
}

}  // namespace
