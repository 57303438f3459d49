// The asynchronous socket against real peers on loopback (tests/peers/): the
// order of its events in a client exchange, its error reports, sending and
// receiving under pressure, closing and resets, exceptions from handlers,
// listening and taking over accepted connections, datagrams, name lookups
// (dotted addresses, "localhost" and the hosts file only) with cancelled and
// late replies, and its log lines.
#include "cdnet/netwsocket.h"
#include "tests/cdnet/peerclient.h"
#include "tests/support/testsupport.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <fstream>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

using testsupport::MessageOf;
using namespace NetWSocket;

namespace {

using TSocketPtr = std::unique_ptr<TCustomWSocket, TObjectFree>;

// A socket whose events are written to a log, one text each.
struct RecordedSocket {
    // TObjectFree is the deleter, so the socket is released the way its class expects and not by a
    // plain delete.
    TSocketPtr socket{new TCustomWSocket(nullptr)};
    std::vector<std::string> events;
    std::string received;
    // Read by the default OnDataAvailable handler; 0 leaves the handler out.
    int readSize = 65536;

    // The handlers keep a pointer to this object, so it must stay where it was built. A test may
    // replace a handler afterwards, but the replaced event is then missing from the log unless the
    // new handler adds it.
    explicit RecordedSocket(bool readData = true) {
        TCustomWSocket* s = socket.get();
        s->OnChangeState = [this](TObject*, TSocketState from, TSocketState to) {
            events.push_back("state " + std::to_string(from) + ">" + std::to_string(to));
        };
        s->OnSessionConnected = [this](TObject*, std::uint16_t e) { events.push_back("connected " + std::to_string(e)); };
        s->OnSessionClosed = [this](TObject*, std::uint16_t e) { events.push_back("closed " + std::to_string(e)); };
        s->OnSendData = [this](TObject*, int n) { events.push_back("senddata " + std::to_string(n)); };
        s->OnDataSent = [this](TObject*, std::uint16_t e) { events.push_back("datasent " + std::to_string(e)); };
        s->OnDnsLookupDone = [this](TObject*, std::uint16_t e) { events.push_back("lookup " + std::to_string(e)); };
        s->OnSessionAvailable = [this](TObject*, std::uint16_t e) {
            events.push_back("available " + std::to_string(e));
        };
        // readData alone decides whether a handler is set. The drain test needs none, and the
        // datagram test passes false and sets its own.
        if (readData) s->OnDataAvailable = [this](TObject*, std::uint16_t) { ReadSome(); };
    }

    void ReadSome() {
        std::string buffer(static_cast<std::size_t>(readSize), '\0');
        // readSize is looked up on each call, so a test can lower it after construction. A result
        // of 0 or less adds neither bytes nor an event.
        const int n = socket->Receive(buffer.data(), readSize);
        if (n > 0) {
            received.append(buffer.data(), static_cast<std::size_t>(n));
            // Reads in a row are logged as one "data", because how many reads a stream takes
            // depends on timing. Ten reads followed by a close give "data", "closed 0".
            if (events.empty() || events.back() != "data") events.push_back("data");
        }
    }

    int Count(const std::string& event) const {
        int n = 0;
        // Compares the whole text, so "closed 0" does not count "closed 10054".
        for (const std::string& e : events) n += e == event;
        return n;
    }
    bool Has(const std::string& event) const { return Count(event) > 0; }
    // Events from index on.
    std::vector<std::string> From(std::size_t index) const {
        // The index is clamped for callers that pass events.size() - 3: with fewer than three
        // events the subtraction wraps to a huge value, and the result is an empty list that fails
        // the comparison instead of a read out of bounds.
        return {events.begin() + static_cast<std::ptrdiff_t>(std::min(index, events.size())), events.end()};
    }
    bool WaitFor(const std::string& event, int boundMs = 20000) {
        // Searches the whole log, so an older event with the same text ends the wait at once.
        // Tests that wait for a repeated event clear the log first.
        return peers::PumpUntil([&] { return Has(event); }, boundMs);
    }

    // Address and port are set on each call because a close clears them, and the setters throw
    // unless the socket is closed. For TCP the connection is still being made on return; callers
    // pump messages until it is reported.
    void ConnectTo(std::uint16_t port, const std::string& addr = "127.0.0.1") {
        socket->SetAddr(addr);
        socket->SetPort(std::to_string(port));
        socket->Connect();
    }
};

// Used for failure messages only, to show the log on one line.
std::string Joined(const std::vector<std::string>& events) {
    std::string text;
    for (const std::string& e : events) text += (text.empty() ? "" : ", ") + e;
    return text;
}

// The name the hosts file gives 127.0.0.1 first.
std::string HostsNameOfLoopback() {
    // Z: is the drive under which Wine normally shows the root of the host's file system, so this
    // is the host's own hosts file.
    std::ifstream hosts("Z:\\etc\\hosts");
    std::string line;
    while (std::getline(hosts, line)) {
        // Cuts off a comment; without a '#' find gives npos and substr keeps the whole line.
        std::istringstream words(line.substr(0, line.find('#')));
        std::string addr, name;
        // Takes only the first name after the address; further names on the line are aliases. If
        // the file cannot be opened or has no such line, the result is empty, which the caller
        // checks.
        if (words >> addr >> name && addr == "127.0.0.1") return name;
    }
    return {};
}

// A lookup that fails without a query reaching any name server: a label of
// more than 63 characters is refused before resolving.
const std::string kInvalidName = std::string(64, 'a') + ".invalid";

// Base of the tests here. A failed ASSERT in SetUp keeps the test body from running, so a missing
// peer gives one clear message and not a series of timeouts.
class SocketTest : public ::testing::Test {
protected:
    void SetUp() override {
        // Port 0 means that the peer's port is not known, which happens when the test is started
        // without the script named in the message.
        ASSERT_NE(peers::Port("echo", "echo"), 0) << "run through tests/peers/run_with_peers.py";
        ASSERT_TRUE(echo.Connected());
    }

    // The control channel to the echo peer, built anew for each test. Commands go through it,
    // while the socket under test uses a connection of its own.
    peers::TPeerControl echo{"echo"};
};

// ---------------------------------------------------------------------------
// A client exchange with the echo peer
// ---------------------------------------------------------------------------

// How the exchange reaches its address: dotted, or through DnsLookup.
class ClientExchange : public SocketTest, public ::testing::WithParamInterface<bool> {};

// Follows one connection from Connect to the peer's close. Both parameter values must give the
// same events once the address is known; the lookup only adds a step in front.
TEST_P(ClientExchange, EventsComeInOrderAndTheCloseAfterTheLastData) {
    const bool viaLookup = GetParam();
    RecordedSocket r;
    std::string addr = "127.0.0.1";
    if (viaLookup) {
        r.socket->DnsLookup("localhost");
        ASSERT_TRUE(r.events.empty()) << "a name is looked up asynchronously";
        ASSERT_TRUE(r.WaitFor("lookup 0"));
        addr = r.socket->LookupResult();
        EXPECT_EQ(addr, "127.0.0.1");
        // Drops the lookup event so that the opening events start at index 0 in both variants.
        r.events.clear();
    }
    ASSERT_EQ(echo.Command("next"), "ok");
    r.ConnectTo(peers::Port("echo", "scripted"), addr);
    ASSERT_TRUE(r.WaitFor("connected 0"));
    // In these texts 8 is wsClosed and 5 is wsConnected, as the State checks show. The connected
    // event comes after the last state change, so its handler already finds the socket connected.
    const std::vector<std::string> opening = {"state 8>1", "state 1>3", "state 3>5", "connected 0"};
    // Guards the begin() + 4 below. Only the first four events are compared, since an OnDataSent
    // may already follow them.
    ASSERT_GE(r.events.size(), opening.size());
    EXPECT_EQ(std::vector<std::string>(r.events.begin(), r.events.begin() + 4), opening) << Joined(r.events);
    EXPECT_EQ(r.socket->State(), wsConnected);
    // Winsock reports the connection writable once; let that pass first.
    peers::PumpFor(100);

    // Events from here on belong to the two sends; those before it, with any early OnDataSent, are
    // left out of the comparisons.
    const std::size_t mark = r.events.size();
    const std::string first = "hello, ";
    const std::string second = "echo peer\r\n";
    EXPECT_EQ(r.socket->SendText(first), static_cast<int>(first.size()));
    EXPECT_EQ(r.socket->SendText(second), static_cast<int>(second.size()));
    // Looks only at what was logged since mark, before any message is pumped: an OnDataSent there
    // must have fired inside Send.
    EXPECT_FALSE(r.Has("datasent 0") && r.events.size() > mark && r.From(mark).back() == "datasent 0")
        << "OnDataSent fires from the message loop, after Send returned";
    // Waits for three events and not just for "datasent 0", which may already be in the log from
    // before mark. It also makes the iterator range below valid.
    ASSERT_TRUE(peers::PumpUntil([&] { return r.From(mark).size() >= 3 && r.events.back() == "datasent 0"; }));
    // One OnSendData for each Send, with its byte count (7 and 11), then one OnDataSent for both.
    const std::vector<std::string> sending = {"senddata 7", "senddata 11", "datasent 0"};
    EXPECT_EQ(std::vector<std::string>(r.events.begin() + static_cast<std::ptrdiff_t>(mark),
                                       r.events.begin() + static_cast<std::ptrdiff_t>(mark) + 3),
              sending)
        << Joined(r.From(mark));

    // The peer must have counted all 18 bytes before the transcript is asked for, or the file
    // might still be short.
    ASSERT_TRUE(echo.WaitForCount(first.size() + second.size()));
    const std::string transcript = echo.Command("transcript");
    ASSERT_EQ(transcript.rfind("ok ", 0), 0u) << transcript;
    // The reply is "ok " followed by a file name, so substr(3) leaves the name.
    EXPECT_EQ(peers::ReadTranscript(transcript.substr(3)), first + second);

    // Two chunks wait in the socket's buffer, unread, when the peer closes.
    ASSERT_EQ(echo.Command("send"), "ok 13");
    // The replies give the chunk sizes: "first chunk" with its line end is 13 bytes, "second
    // chunk" with its own is 14.
    ASSERT_EQ(echo.Command("send"), "ok 14");
    ASSERT_EQ(echo.Command("close"), "ok");
    ASSERT_TRUE(r.WaitFor("closed 0"));
    // The unread data comes through; time for a second close report, were
    // one to come.
    peers::PumpFor(200);
    EXPECT_EQ(r.received, "first chunk\r\nsecond chunk\r\n");
    EXPECT_EQ(r.Count("closed 0"), 1);
    // The peer's close: the data first, then the close event and the state.
    // (Wine may report the connection writable once more; that OnDataSent
    // carries no news and is left out here.)
    std::vector<std::string> tail;
    // The first three events after mark were checked above, so the list starts behind them.
    for (const std::string& e : r.From(mark + 3))
        if (e != "datasent 0") tail.push_back(e);
    EXPECT_EQ(tail, (std::vector<std::string>{"data", "closed 0", "state 5>8"})) << Joined(r.events);
    EXPECT_EQ(r.socket->State(), wsClosed);

    // The close reset the socket: the port must be given again.
    EXPECT_EQ(MessageOf<ESocketException>([&] { r.socket->Connect(); }), L"Connect: No Port Specified");
}

INSTANTIATE_TEST_SUITE_P(Addresses, ClientExchange, ::testing::Values(false, true),
                         [](const ::testing::TestParamInfo<bool>& info) {
                             // Test names may hold only letters, digits and underscores, so each
                             // variant gets a word of its own.
                             return info.param ? "ThroughLookupOfLocalhost" : "Dotted";
                         });

// ---------------------------------------------------------------------------
// Errors
// ---------------------------------------------------------------------------

TEST_F(SocketTest, RefusedConnectionReportsTheErrorThenClosesWithZero) {
    peers::TPeerControl refused("refused");
    ASSERT_TRUE(refused.Connected());
    RecordedSocket r;
    r.ConnectTo(peers::Port("refused", "refused"));
    ASSERT_TRUE(r.WaitFor("closed 0"));
    // 10061 is WSAECONNREFUSED. It arrives through OnSessionConnected, so a handler there must
    // look at the error before it treats the socket as connected.
    EXPECT_EQ(r.Count("connected 10061"), 1) << Joined(r.events);
    const std::vector<std::string> tail = r.From(r.events.size() - 3);
    // Here the state changes before the close is reported. When the peer closes an open
    // connection, the order is the other way round.
    EXPECT_EQ(tail, (std::vector<std::string>{"connected 10061", "state 5>8", "closed 0"})) << Joined(r.events);
    EXPECT_EQ(r.socket->State(), wsClosed);
}

// The same failure takes two ways: with OnError set, Send returns -1 and leaves the code in
// LastError; without it, Send throws. Each block uses a fresh socket, so only the handler differs.
TEST_F(SocketTest, SendOnAClosedSocket) {
    {
        RecordedSocket r;
        int errors = 0;
        r.socket->OnError = [&](TObject*) { ++errors; };
        EXPECT_EQ(r.socket->SendText("x"), -1);
        EXPECT_EQ(errors, 1);
        EXPECT_EQ(r.socket->LastError(), 10057);
        EXPECT_TRUE(r.events.empty()) << Joined(r.events);
    }
    {
        RecordedSocket r;
        EXPECT_EQ(MessageOf<ESocketException>([&] { r.socket->SendText("x"); }),
                  L"Socket is not connected (#10057 in Send)");
    }
}

// Address, port and protocol are fixed while the socket is open. The second half shows what Close
// leaves behind: both address and port are gone.
TEST_F(SocketTest, ConfigurationIsRefusedWhileOpen) {
    RecordedSocket r;
    r.ConnectTo(peers::Port("echo", "echo"));
    ASSERT_TRUE(r.WaitFor("connected 0"));
    EXPECT_EQ(MessageOf<ESocketException>([&] { r.socket->SetAddr("10.0.0.1"); }), L"Cannot change Addr if not closed");
    EXPECT_EQ(MessageOf<ESocketException>([&] { r.socket->SetPort("1"); }), L"Cannot change Port if not closed");
    EXPECT_EQ(MessageOf<ESocketException>([&] { r.socket->SetProto("udp"); }), L"Cannot change Proto if not closed");
    EXPECT_EQ(MessageOf<ESocketException>([&] { r.socket->Connect(); }), L"Connect: Socket already in use");
    r.socket->Close();
    // Connect checks the port before the address. With both cleared the port is named first, and
    // only once it is set does the missing address show.
    EXPECT_EQ(MessageOf<ESocketException>([&] { r.socket->Connect(); }), L"Connect: No Port Specified");
    r.socket->SetPort("1");
    EXPECT_EQ(MessageOf<ESocketException>([&] { r.socket->Connect(); }), L"Connect: No IP Address Specified");
}

TEST_F(SocketTest, ExceptionFromAHandlerReachesOnBgExceptionAndAborts) {
    RecordedSocket r;
    std::vector<std::wstring> caught;
    // The last argument is left as it came, which lets the socket abort after the handler.
    r.socket->OnBgException = [&](TObject*, Exception& e, bool&) { caught.push_back(e.Message()); };
    // Runs from the message loop, where no caller of the test could catch the exception; that is
    // why it has to arrive in OnBgException.
    r.socket->OnSessionConnected = [](TObject*, std::uint16_t) { throw Exception(L"handler failed"); };
    r.ConnectTo(peers::Port("echo", "echo"));
    ASSERT_TRUE(r.WaitFor("state 5>8"));
    EXPECT_EQ(caught, std::vector<std::wstring>{L"handler failed"});
    EXPECT_EQ(r.socket->State(), wsClosed);
    EXPECT_EQ(r.Count("closed 0"), 1) << "an abort of an open socket reports its close";

    // A kept socket (CanClose cleared) and the test exception message.
    r.socket->OnBgException = [&](TObject*, Exception& e, bool& canClose) {
        caught.push_back(e.Message());
        // Clearing the flag keeps the connection open after the exception, which the last State
        // check of this test confirms.
        canClose = false;
    };
    // Removes the handler that throws. The recording one was replaced earlier, so no "connected 0"
    // will be logged, and the wait below looks at the state instead.
    r.socket->OnSessionConnected = nullptr;
    r.ConnectTo(peers::Port("echo", "echo"));
    ASSERT_TRUE(peers::PumpUntil([&] { return r.socket->State() == wsConnected; }));
    // The message makes the component throw from its own message handling, so the same path is
    // tested without an event handler of the user.
    PostMessageA(r.socket->Handle(), r.socket->MsgTestException(), 0, 0);
    ASSERT_TRUE(peers::PumpUntil([&] { return caught.size() == 2; }));
    EXPECT_EQ(caught[1], L"Test exception in WSocket");
    EXPECT_EQ(r.socket->State(), wsConnected);
}

// ---------------------------------------------------------------------------
// Sending and receiving
// ---------------------------------------------------------------------------

TEST_F(SocketTest, SendOfNothingGivesOnDataSentFromTheMessageLoop) {
    RecordedSocket r;
    r.ConnectTo(peers::Port("echo", "echo"));
    ASSERT_TRUE(r.WaitFor("connected 0"));
    // Winsock reports the connection writable once; let that pass first.
    peers::PumpFor(100);
    const std::size_t mark = r.events.size();
    // A null pointer is accepted with length 0. Nothing is queued, yet the caller still gets an
    // OnDataSent and can keep a send loop going from there.
    EXPECT_EQ(r.socket->Send(nullptr, 0), 0);
    EXPECT_EQ(r.events.size(), mark) << "nothing fires inside Send";
    ASSERT_TRUE(peers::PumpUntil([&] { return r.events.size() > mark; }));
    // The list must hold this one event: no OnSendData comes for zero bytes.
    EXPECT_EQ(r.From(mark), std::vector<std::string>{"datasent 0"});
}

// Send must accept more than the system takes, keep the rest in its queue and pass it on from the
// message loop, with no byte lost or moved.
TEST_F(SocketTest, FourMegabytesToASlowReaderArriveWholeAndInOrder) {
    RecordedSocket r;
    std::string data(4 * 1024 * 1024, '\0');
    // i * 7 alone repeats every 256 bytes, so two swapped 4096-byte pieces would look the same.
    // Adding i / 4096 shifts the pattern by one from each piece to the next.
    for (std::size_t i = 0; i < data.size(); ++i) data[i] = static_cast<char>((i * 7 + i / 4096) & 0xFF);
    ASSERT_EQ(echo.Command("next"), "ok");
    // With the option that sends each block at once (its setting is part of
    // Connect).
    r.socket->ComponentOptions = WSocketOptionBit(wsoTcpNoDelay);
    r.ConnectTo(peers::Port("echo", "slow"));
    // A send buffer of fixed size (the system would grow it to megabytes), so
    // the queue backs up while the peer has not started reading.
    r.socket->SetSocketSendBufferSize(65536);
    EXPECT_EQ(r.socket->SocketSendBufferSize(), 65536);
    ASSERT_TRUE(r.WaitFor("connected 0"));
    std::int64_t reportedSent = 0;
    // Replaces the recording handler, so the log does not grow with each report; the counts are
    // added up and must come to the full size.
    r.socket->OnSendData = [&](TObject*, int n) { reportedSent += n; };
    // In pieces of uneven size, so the queue's blocks are filled across calls.
    for (std::size_t at = 0; at < data.size();) {
        // Piece sizes vary with the position: the first is 100000 bytes, the second 100000 +
        // 100000 % 777 = 100544. The min cuts the last piece to what is left.
        const std::size_t n = std::min<std::size_t>(data.size() - at, 100000 + at % 777);
        // Send reports the whole piece as taken even when the system accepts less, because the
        // rest waits in the queue.
        ASSERT_EQ(r.socket->Send(data.data() + at, static_cast<int>(n)), static_cast<int>(n));
        at += n;
    }
    // Proves that the queue really backed up. Without this check the test could pass with every
    // byte sent directly.
    EXPECT_GT(r.socket->BufferedByteCount(), 0);
    ASSERT_TRUE(peers::PumpUntil([&] { return r.socket->AllSent() && r.socket->BufferedByteCount() == 0; }, 120000));
    EXPECT_EQ(reportedSent, static_cast<std::int64_t>(data.size()));
    // An empty queue only means that the bytes were handed to the system; the peer's own count
    // tells that they arrived.
    ASSERT_TRUE(echo.WaitForCount(data.size()));
    const std::string transcript = echo.Command("transcript");
    ASSERT_EQ(transcript, "ok echo-slow-1.bin");
    // EXPECT_TRUE on the comparison, not EXPECT_EQ, keeps a failure from printing two strings of 4
    // MB.
    EXPECT_TRUE(peers::ReadTranscript(transcript.substr(3)) == data) << "the bytes arrived changed";
    r.socket->Close();
}

// Without a handler the socket reads and drops what arrives (4 bytes a call,
// so the peer's chunks are small: a flood would take minutes under Wine).
TEST_F(SocketTest, WithoutOnDataAvailableTheSocketDrainsWhatArrives) {
    RecordedSocket r(false);
    std::uint64_t readAtClose = 0;
    // Takes the count inside the handler, at the moment the close is reported, so bytes read later
    // could not hide a close that came too early. The event is still logged for WaitFor.
    r.socket->OnSessionClosed = [&](TObject*, std::uint16_t e) {
        readAtClose = r.socket->ReadCount();
        r.events.push_back("closed " + std::to_string(e));
    };
    ASSERT_EQ(echo.Command("next"), "ok");
    r.ConnectTo(peers::Port("echo", "scripted"));
    ASSERT_TRUE(r.WaitFor("connected 0"));
    ASSERT_EQ(echo.Command("send"), "ok 13");
    // Waits until the first chunk is drained, so the second arrives at a socket that has already
    // been read empty once.
    ASSERT_TRUE(peers::PumpUntil([&] { return r.socket->ReadCount() == 13; }));
    ASSERT_EQ(echo.Command("send"), "ok 14");
    ASSERT_EQ(echo.Command("close"), "ok");
    ASSERT_TRUE(r.WaitFor("closed 0"));
    // 13 and 14 bytes from the two chunks.
    EXPECT_EQ(readAtClose, 27u) << "everything the peer sent was read and dropped";
    EXPECT_EQ(r.Count("closed 0"), 1);
    EXPECT_EQ(r.socket->State(), wsClosed);
}

TEST_F(SocketTest, AHandlerReadingLittleAtATimeGetsAFastSendersWholeStream) {
    RecordedSocket r;
    // At 1000 bytes a call the 524288 bytes need at least 525 reads, so much of the stream is
    // still unread whenever the handler returns.
    r.readSize = 1000;
    r.ConnectTo(peers::Port("echo", "flood"));
    ASSERT_TRUE(r.WaitFor("closed 0", 60000));
    ASSERT_EQ(r.received.size(), 512u * 1024) << "the flood peer's stream";
    std::string expected;
    // Builds 65536 bytes, the values 0 to 255 repeated 256 times; the stream is compared with it
    // in eight steps.
    for (int i = 0; i < 256; ++i)
        for (int b = 0; b < 256; ++b) expected += static_cast<char>(b);
    // One flag for all steps gives a single short failure instead of dumps of 64 KB each.
    bool same = true;
    for (std::size_t at = 0; at < r.received.size(); at += expected.size())
        same = same && r.received.compare(at, expected.size(), expected) == 0;
    EXPECT_TRUE(same);
    EXPECT_EQ(r.From(r.events.size() - 3), (std::vector<std::string>{"data", "closed 0", "state 5>8"}))
        << "the data comes before the close";
    EXPECT_EQ(r.Count("closed 0"), 1);
}

// ---------------------------------------------------------------------------
// Closing
// ---------------------------------------------------------------------------

TEST_F(SocketTest, ClosingTwiceReportsOneClose) {
    RecordedSocket r;
    r.ConnectTo(peers::Port("echo", "echo"));
    ASSERT_TRUE(r.WaitFor("connected 0"));
    r.socket->Close();
    // The second call finds the socket closed and must neither throw nor report again.
    r.socket->Close();
    // Time for a second close report from the network, were one to come.
    peers::PumpFor(200);
    EXPECT_EQ(r.Count("closed 0"), 1) << Joined(r.events);
}

TEST_F(SocketTest, CloseLaterInsideOnDataAvailableClosesAfterTheHandler) {
    RecordedSocket r;
    std::vector<TSocketState> statesAfterCall;
    // Replaces the recording handler but still calls ReadSome, so received and the log are kept
    // up.
    r.socket->OnDataAvailable = [&](TObject*, std::uint16_t) {
        r.ReadSome();
        // CloseLater only asks for the close. The state read on the next line must still be
        // wsConnected, so the rest of a handler can go on using the socket.
        r.socket->CloseLater();
        statesAfterCall.push_back(r.socket->State());
    };
    ASSERT_EQ(echo.Command("next"), "ok");
    r.ConnectTo(peers::Port("echo", "echo"));
    ASSERT_TRUE(r.WaitFor("connected 0"));
    r.socket->SendText("ping");
    ASSERT_TRUE(r.WaitFor("closed 0"));
    ASSERT_FALSE(statesAfterCall.empty());
    // Looks at the first entry only, since the handler may run more than once before the close
    // takes effect.
    EXPECT_EQ(statesAfterCall.front(), wsConnected);
    EXPECT_EQ(r.received, "ping");
    EXPECT_EQ(r.Count("closed 0"), 1);
}

// The peer resets the connection (linger 0): Wine 8 reports the reset itself
// like an orderly end (FD_CLOSE without error, recv 0), so the close reports
// 0; a send made after the reset fails with WSAECONNRESET, which closes the
// socket with that code, once, and nothing fires after it.
// The handler closes the socket while the peer's close is being dispatched
// (the data still unread is offered first): one close is reported.
TEST_F(SocketTest, CloseInsideOnDataAvailableDuringThePeersCloseReportsOneClose) {
    RecordedSocket r;
    r.socket->ComponentOptions = WSocketOptionBit(wsoNoReceiveLoop);
    // Reads of 5 bytes split the 13-byte chunk into at least three calls, which leaves data to be
    // offered while the peer's close is handled.
    r.readSize = 5;
    int closesInHandler = 0;
    r.socket->OnDataAvailable = [&](TObject*, std::uint16_t) {
        r.ReadSome();
        // SelectMessage tells which network event is being handled. Ordinary reads must not close
        // the socket, and the state check stops a second Close if the handler is called again.
        if (r.socket->SelectMessage() == SocketFdClose && r.socket->State() != wsClosed) {
            ++closesInHandler;
            r.socket->Close();
        }
    };
    ASSERT_EQ(echo.Command("next"), "ok");
    r.ConnectTo(peers::Port("echo", "scripted"));
    ASSERT_TRUE(r.WaitFor("connected 0"));
    ASSERT_EQ(echo.Command("send"), "ok 13");
    ASSERT_EQ(echo.Command("close"), "ok");
    ASSERT_TRUE(r.WaitFor("closed 0"));
    // Time for a late report from the network to arrive, were one to come.
    peers::PumpFor(300);
    // Shows that the Close really happened during the peer's close; with 0 the remaining checks
    // would prove nothing about that path.
    EXPECT_EQ(closesInHandler, 1);
    EXPECT_EQ(r.Count("closed 0"), 1) << Joined(r.events);
    EXPECT_EQ(r.socket->State(), wsClosed);
}

// Runs the reset twice, once with the socket idle and once with a send after it. Each row has its
// own connection and lists all events expected after the reset.
TEST_F(SocketTest, APeerResetEndsTheConnectionOnce) {
    struct Case {
        bool sendAfterReset;
        std::vector<std::string> tail;
    };
    // The order differs with the path. A close that comes from the network is reported before the
    // state changes; the one caused by the failing send changes the state first and then reports
    // 10054, WSAECONNRESET.
    const Case cases[] = {
        {false, {"closed 0", "state 5>8"}},
        {true, {"state 5>8", "closed 10054"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.sendAfterReset ? "send after the reset" : "reset alone");
        RecordedSocket r;
        ASSERT_EQ(echo.Command("next"), "ok");
        r.ConnectTo(peers::Port("echo", "scripted"));
        ASSERT_TRUE(r.WaitFor("connected 0"));
        ASSERT_EQ(echo.Command("send"), "ok 13");
        ASSERT_TRUE(peers::PumpUntil([&] { return r.received == "first chunk\r\n"; }));
        // Winsock's notices for the received chunk pass first.
        peers::PumpFor(100);
        const std::size_t mark = r.events.size();
        ASSERT_EQ(echo.Command("reset"), "ok");
        if (c.sendAfterReset) {
            // The reset has reached this end before the send, however busy
            // the machine: the socket then reads as readable (an error to
            // read). select dispatches no message, so the component has not
            // heard of the close yet.
            fd_set readable;
            FD_ZERO(&readable);
            FD_SET(r.socket->SocketHandle(), &readable);
            timeval wait{5, 0};
            // Waits up to 5 seconds for the reset to arrive. Winsock ignores the first argument of
            // select, so 0 will do.
            ASSERT_EQ(select(0, &readable, nullptr, nullptr, &wait), 1);
            // The call returns the full 15 bytes although the connection is gone, because they
            // were accepted before the failure showed. The failure is seen in the state, which is
            // wsClosed by the time Send returns.
            EXPECT_EQ(r.socket->SendText("after the reset"), 15);
            EXPECT_EQ(r.socket->State(), wsClosed);
        }
        ASSERT_TRUE(peers::PumpUntil([&] { return r.socket->State() == wsClosed; }));
        // Time for a late report from the network to arrive, were one to come.
        peers::PumpFor(300);
        // Compares everything since mark, so a second close report or any event after the last
        // expected one fails the test.
        EXPECT_EQ(r.From(mark), c.tail) << Joined(r.events);
    }
}

TEST_F(SocketTest, ScriptedChunksArriveAsTheyAreSent) {
    RecordedSocket r;
    ASSERT_EQ(echo.Command("next"), "ok");
    r.ConnectTo(peers::Port("echo", "scripted"));
    ASSERT_TRUE(r.WaitFor("connected 0"));
    ASSERT_EQ(echo.Command("send"), "ok 13");
    // The second chunk is asked for only after the first was received, so the two cannot arrive as
    // one.
    ASSERT_TRUE(peers::PumpUntil([&] { return r.received == "first chunk\r\n"; }));
    ASSERT_EQ(echo.Command("send"), "ok 14");
    ASSERT_EQ(echo.Command("close"), "ok");
    ASSERT_TRUE(r.WaitFor("closed 0"));
    EXPECT_EQ(r.received, "first chunk\r\nsecond chunk\r\n");
    EXPECT_EQ(r.From(r.events.size() - 3), (std::vector<std::string>{"data", "closed 0", "state 5>8"}));
}

// ---------------------------------------------------------------------------
// Listening, accepting and taking a connection over
// ---------------------------------------------------------------------------

TEST_F(SocketTest, ListenAcceptAndDupWithAConnectingClient) {
    peers::TPeerControl client("client");
    ASSERT_TRUE(client.Connected());
    // Two sockets share the work: server keeps listening, and accepted takes over the connection
    // that server hands out.
    RecordedSocket server;
    RecordedSocket accepted;
    server.socket->SetAddr("127.0.0.1");
    // Port 0 lets the system choose a free port, which GetLocalBoundPort gives back below for the
    // client.
    server.socket->SetPort("0");
    server.socket->Listen();
    EXPECT_EQ(server.events, (std::vector<std::string>{"state 8>2", "state 2>7"}));
    ASSERT_EQ(server.socket->State(), wsListening);
    const std::string port = server.socket->GetLocalBoundPort();
    ASSERT_NE(port, "error");
    // Replaces the recording handler, so it logs the same text itself for the wait on "available
    // 0".
    server.socket->OnSessionAvailable = [&](TObject*, std::uint16_t error) {
        server.events.push_back("available " + std::to_string(error));
        const SOCKET handle = server.socket->Accept();
        EXPECT_EQ(handle, server.socket->AcceptedHandle());
        // Dup gives the accepted handle to the second socket, which goes from closed to connected
        // in one step. From then on its own handlers get the data and the close.
        accepted.socket->Dup(handle);
    };
    ASSERT_EQ(client.Command("connect " + port), "ok");
    ASSERT_TRUE(server.WaitFor("available 0"));
    EXPECT_EQ(accepted.socket->State(), wsConnected);
    EXPECT_EQ(accepted.events, std::vector<std::string>{"state 8>5"}) << "no OnSessionConnected after Dup";
    EXPECT_EQ(accepted.socket->GetPeerName(), "127.0.0.1");
    ASSERT_TRUE(peers::PumpUntil([&] { return accepted.received == "first chunk\r\n"; }));
    accepted.socket->SendText("to the client");
    // "to the client" is 13 bytes; the client must have them all before it is told to close and
    // its transcript is read.
    ASSERT_TRUE(client.WaitForCount(13));
    ASSERT_EQ(client.Command("close"), "ok");
    ASSERT_TRUE(accepted.WaitFor("closed 0"));
    EXPECT_EQ(peers::ReadTranscript("client-client-1.bin"), "to the client");
    // The end of an accepted connection must leave the listener as it was.
    EXPECT_EQ(server.socket->State(), wsListening);
    EXPECT_EQ(MessageOf<ESocketException>([&] { accepted.socket->Accept(); }),
              L"Invalid argument (#10022 in not a listening socket)");
}

TEST_F(SocketTest, ListenOnAPortInUseReportsTheBindAndLeavesNoHandle) {
    peers::TPeerControl refused("refused");
    ASSERT_TRUE(refused.Connected());
    // The refused peer holds this port without accepting connections, which makes it a port that
    // is sure to be taken.
    const std::string taken = std::to_string(peers::Port("refused", "refused"));
    RecordedSocket r;
    r.socket->SetAddr("127.0.0.1");
    r.socket->SetPort(taken);
    EXPECT_EQ(MessageOf<ESocketException>([&] { r.socket->Listen(); }), L"Address already in use (#10048 in Bind)");
    // The handle made for the attempt must be released when Bind fails. The state never left
    // wsClosed, so no event may be logged either.
    EXPECT_EQ(r.socket->SocketHandle(), INVALID_SOCKET);
    EXPECT_EQ(r.socket->State(), wsClosed);
    EXPECT_TRUE(r.events.empty()) << Joined(r.events);
    // Nothing of the failed attempt stands in the way of the next one.
    r.socket->SetPort("0");
    r.socket->Listen();
    EXPECT_EQ(r.socket->State(), wsListening);
    r.socket->Close();
}

// ---------------------------------------------------------------------------
// Datagrams
// ---------------------------------------------------------------------------

TEST_F(SocketTest, UdpSocketConnectsAtOnceAndExchangesDatagrams) {
    peers::TPeerControl udp("udp");
    ASSERT_TRUE(udp.Connected());
    RecordedSocket r(false);
    std::vector<std::string> datagrams;
    std::vector<std::uint16_t> fromPorts;
    r.socket->OnDataAvailable = [&](TObject*, std::uint16_t) {
        char buffer[2048];
        sockaddr_in from{};
        // Goes in as the size of the address buffer and comes back as the size used, so it has to
        // be set again before every call.
        int fromLen = sizeof from;
        const int n = r.socket->ReceiveFrom(buffer, sizeof buffer, reinterpret_cast<sockaddr*>(&from), &fromLen);
        // 0 is a valid result, an empty datagram; only negative values are errors.
        if (n >= 0) {
            datagrams.emplace_back(buffer, static_cast<std::size_t>(n));
            fromPorts.push_back(ntohs(from.sin_port));
        }
    };
    // The protocol has to be chosen while the socket is closed, so before ConnectTo.
    r.socket->SetProto("udp");
    r.ConnectTo(peers::Port("udp", "udp"));
    // No message is pumped before this check. A datagram socket has no handshake, so Connect
    // itself goes through 1 to 5 and reports the connection before it returns.
    EXPECT_EQ(r.socket->State(), wsConnected);
    EXPECT_EQ(r.events, (std::vector<std::string>{"state 8>1", "state 1>5", "connected 0"}));

    sockaddr_in dest{};
    dest.sin_family = AF_INET;
    dest.sin_port = htons(peers::Port("udp", "udp"));
    dest.sin_addr.s_addr = inet_addr("127.0.0.1");
    const std::string first = "first datagram";
    EXPECT_EQ(r.socket->SendTo(reinterpret_cast<sockaddr*>(&dest), sizeof dest, first.data(),
                               static_cast<int>(first.size())),
              static_cast<int>(first.size()));
    ASSERT_TRUE(peers::PumpUntil([&] { return datagrams.size() == 1; }));
    EXPECT_EQ(datagrams[0], first);
    // The sender's port shows that the reply came from the peer and that ReceiveFrom filled in the
    // address.
    EXPECT_EQ(fromPorts[0], peers::Port("udp", "udp"));
    // Send goes to the address given to Connect.
    EXPECT_EQ(r.socket->SendText("second"), 6);
    ASSERT_TRUE(peers::PumpUntil([&] { return datagrams.size() == 2; }));
    EXPECT_EQ(datagrams[1], "second");
    // 14 and 6 bytes; the peer's count covers both ways of sending.
    ASSERT_TRUE(udp.WaitForCount(first.size() + 6));
    r.socket->Close();
}

// ---------------------------------------------------------------------------
// Lookups
// ---------------------------------------------------------------------------

TEST_F(SocketTest, LookupOfADottedAddressAnswersBeforeItReturns) {
    RecordedSocket r;
    r.socket->DnsLookup("127.0.0.1");
    // No message is pumped in between: a dotted address needs no query, so the event fires inside
    // DnsLookup. The handle therefore stays 0, and there is nothing to cancel.
    EXPECT_EQ(r.events, std::vector<std::string>{"lookup 0"});
    EXPECT_EQ(r.socket->LookupResult(), "127.0.0.1");
    ASSERT_EQ(r.socket->LookupResultList()->Count(), 1);
    EXPECT_EQ(r.socket->LookupHandle(), 0u);
}

TEST_F(SocketTest, LookupOfLocalhostAndReverseLookupOfLoopback) {
    RecordedSocket r;
    r.socket->DnsLookup("localhost");
    EXPECT_TRUE(r.events.empty());
    ASSERT_TRUE(r.WaitFor("lookup 0"));
    EXPECT_EQ(r.socket->LookupResult(), "127.0.0.1");

    // The expected name is read from the hosts file because it differs between machines.
    const std::string hostsName = HostsNameOfLoopback();
    ASSERT_FALSE(hostsName.empty()) << "the hosts file names 127.0.0.1";
    // Without this the wait below would be met by the first lookup's event.
    r.events.clear();
    r.socket->ReverseDnsLookup("127.0.0.1");
    EXPECT_TRUE(r.events.empty());
    ASSERT_TRUE(r.WaitFor("lookup 0"));
    EXPECT_EQ(r.socket->LookupResult(), hostsName);
    EXPECT_EQ(UTF8Encode(r.socket->LookupResultList()->Strings(0)), hostsName);
}

TEST_F(SocketTest, FailingLookupReportsTheError) {
    RecordedSocket r;
    r.socket->DnsLookup(kInvalidName);
    // Waits for any event, so a wrong error code fails at once in the comparison and not after a
    // timeout. 11001 is WSAHOST_NOT_FOUND.
    ASSERT_TRUE(peers::PumpUntil([&] { return !r.events.empty(); }));
    EXPECT_EQ(r.events, std::vector<std::string>{"lookup 11001"});
    EXPECT_EQ(r.socket->LookupResult(), "");
}

TEST_F(SocketTest, EmptyNamesAreRefused) {
    RecordedSocket r;
    int errors = 0;
    r.socket->OnError = [&](TObject*) { ++errors; };
    r.socket->DnsLookup("");
    r.socket->ReverseDnsLookup("");
    EXPECT_EQ(errors, 2);
    // With OnError set, a refused name also gives a lookup event with 10022, WSAEINVAL, so code
    // that waits for OnDnsLookupDone is not left hanging.
    EXPECT_EQ(r.events, (std::vector<std::string>{"lookup 10022", "lookup 10022"}));
    // A second socket without OnError: the same call throws instead.
    RecordedSocket plain;
    EXPECT_EQ(MessageOf<ESocketException>([&] { plain.socket->DnsLookup(""); }), L"DNS lookup: invalid host name.");
}

TEST_F(SocketTest, ACancelledLookupsLateReplyChangesNothing) {
    RecordedSocket r;
    r.socket->DnsLookup("localhost");
    // Saved before the cancel, which sets LookupHandle to 0; the forged replies below need the old
    // value.
    const std::uintptr_t cancelled = r.socket->LookupHandle();
    ASSERT_NE(cancelled, 0u);
    r.socket->CancelDnsLookup();
    // The cancel reports itself at once with 10004, WSAEINTR, before CancelDnsLookup returns.
    EXPECT_EQ(r.events, std::vector<std::string>{"lookup 10004"});
    EXPECT_EQ(r.socket->LookupHandle(), 0u);
    // The system's own late reply, if it comes, and one posted by hand while
    // the socket is idle.
    peers::PumpFor(300);
    // Winsock's reply carries the lookup's handle in wParam. The socket has no lookup running now,
    // so a reply with the old handle must be dropped without an event.
    PostMessageA(r.socket->Handle(), r.socket->MsgAsyncGetHostByName(), static_cast<WPARAM>(cancelled), 0);
    EXPECT_TRUE(peers::PumpUntil(testsupport::QueueIdle, 5000));
    EXPECT_EQ(r.events, std::vector<std::string>{"lookup 10004"});
    EXPECT_EQ(r.socket->LookupResult(), "");

    // While a second lookup runs.
    r.events.clear();
    r.socket->DnsLookup("localhost");
    // Sent while a newer lookup waits: the old handle must not be taken for the answer, or the
    // second lookup would end early with the wrong result.
    PostMessageA(r.socket->Handle(), r.socket->MsgAsyncGetHostByName(), static_cast<WPARAM>(cancelled), 0);
    ASSERT_TRUE(r.WaitFor("lookup 0"));
    EXPECT_TRUE(peers::PumpUntil(testsupport::QueueIdle, 5000));
    // Exactly one event, the real answer to the second lookup.
    EXPECT_EQ(r.events, std::vector<std::string>{"lookup 0"});
    EXPECT_EQ(r.socket->LookupResult(), "127.0.0.1");
}

TEST_F(SocketTest, AbortDuringALookupOfAClosedSocketReportsOnlyTheCancel) {
    RecordedSocket r;
    r.socket->DnsLookup("localhost");
    r.socket->Abort();
    // Time for the system's late reply to the cancelled lookup, were one to come.
    peers::PumpFor(300);
    // Abort cancels the lookup, but the socket was never open, so neither a state change nor a
    // close may appear.
    EXPECT_EQ(r.events, std::vector<std::string>{"lookup 10004"});
}

// A reply may still be on its way when its socket is freed. If the message numbers were given out
// again at once, the reply would land on another socket, so they are held back.
TEST_F(SocketTest, ASocketFreedWithALookupPendingLeavesItsNumbersReserved) {
    RecordedSocket keeper;  // keeps the hidden window alive
    std::vector<std::string> events;
    // A plain pointer, because the socket is freed by hand in the middle of the test.
    auto* doomed = new TCustomWSocket(nullptr);
    doomed->OnDnsLookupDone = [&](TObject*, std::uint16_t e) { events.push_back("lookup " + std::to_string(e)); };
    // The two sockets must share one handler, since it is asked about the numbers after doomed is
    // gone.
    ASSERT_EQ(doomed->WndHandler(), keeper.socket->WndHandler());
    TNetWndHandler* handler = keeper.socket->WndHandler();
    // Both numbers are read now, as the socket cannot be asked once it is freed.
    const UINT byName = doomed->MsgAsyncGetHostByName();
    const UINT byAddr = doomed->MsgAsyncGetHostByAddr();
    doomed->DnsLookup("localhost");
    TObjectFree()(doomed);
    EXPECT_TRUE(events.empty());
    // IsReserved takes an offset from MsgLow, not the message number itself. The by-address number
    // is held as well, although only a lookup by name was started.
    EXPECT_TRUE(handler->IsReserved(static_cast<int>(byName - handler->MsgLow())));
    EXPECT_TRUE(handler->IsReserved(static_cast<int>(byAddr - handler->MsgLow())));

    RecordedSocket later;
    ASSERT_EQ(later.socket->WndHandler(), handler);
    // Goes through the message numbers of a socket made afterwards: none of them may be one of the
    // two held back.
    for (UINT msg : {later.socket->MsgRelease(), later.socket->MsgAsyncSelect(),
                     later.socket->MsgAsyncGetHostByName(), later.socket->MsgAsyncGetHostByAddr(),
                     later.socket->MsgCloseDelayed(), later.socket->MsgTestException(),
                     later.socket->MsgTriggerDataAvailable()}) {
        EXPECT_NE(msg, byName);
        EXPECT_NE(msg, byAddr);
    }
    // Plays the late replies to the freed socket. They must reach no handler, neither the old one
    // nor those of the two living sockets.
    PostMessageA(keeper.socket->Handle(), byName, 1, 0);
    PostMessageA(keeper.socket->Handle(), byAddr, 1, 0);
    EXPECT_TRUE(peers::PumpUntil(testsupport::QueueIdle, 5000));
    EXPECT_TRUE(events.empty());
    EXPECT_TRUE(keeper.events.empty()) << Joined(keeper.events);
    EXPECT_TRUE(later.events.empty()) << Joined(later.events);
}

// The counterpart of the test above: once the answer has arrived, no late reply can follow, so the
// number may be used again.
TEST_F(SocketTest, ASocketWhoseLookupsWereAnsweredGivesItsNumbersBack) {
    RecordedSocket keeper;
    auto* done = new TCustomWSocket(nullptr);
    bool answered = false;
    done->OnDnsLookupDone = [&](TObject*, std::uint16_t) { answered = true; };
    TNetWndHandler* handler = keeper.socket->WndHandler();
    const UINT byName = done->MsgAsyncGetHostByName();
    done->DnsLookup("localhost");
    // The reply has to be handled before the socket is freed, or the number would stay reserved.
    ASSERT_TRUE(peers::PumpUntil([&] { return answered; }));
    TObjectFree()(done);
    EXPECT_FALSE(handler->IsReserved(static_cast<int>(byName - handler->MsgLow())));
}

// ---------------------------------------------------------------------------
// Logging
// ---------------------------------------------------------------------------

TEST_F(SocketTest, ConnectIsLoggedWithALoggerAttached) {
    std::unique_ptr<TNetLogger, TObjectFree> logger(new TNetLogger(nullptr));
    std::vector<std::string> lines;
    logger->SetLogOptions(LogOptionSet({loDestEvent, loWsockInfo}));
    // The handler only collects lines; they are checked after the connection is made.
    logger->SetOnNetLogEvent([&](TObject*, TLogOption, const std::string& line) { lines.push_back(line); });
    RecordedSocket r;
    // The socket uses the logger without owning it: the unique_ptr above still frees it.
    r.socket->SetNetLogger(logger.get());
    const std::uint16_t port = peers::Port("echo", "echo");
    r.ConnectTo(port);
    ASSERT_TRUE(r.WaitFor("connected 0"));
    // Must hold before lines[0] is read. The line about the connection has to be the very first
    // one logged.
    ASSERT_FALSE(lines.empty());
    EXPECT_EQ(lines[0], "TWSocket will connect to 127.0.0.1:" + std::to_string(port));
    r.socket->Close();
    // Freeing the logger detaches it.
    logger.reset();
    // The socket outlives its logger here, so its pointer must have been cleared, or the next line
    // it logs would go to a freed object.
    EXPECT_EQ(r.socket->NetLogger(), nullptr);
}

}  // namespace
