// Line mode, blocking waits and the component's defaults, against the echo
// peer's scripted port, which sends each chunk only on the test's command.
#include "cdnet/netwsocket.h"
#include "tests/cdnet/peerclient.h"
#include "tests/cdnet/socketrecorder.h"
#include "tests/support/testsupport.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using namespace NetWSocket;

namespace {

using socketlog::HexOf;
using socketlog::Joined;
using TLineRecorder = socketlog::TRecorder<TWSocket>;

class LineTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_NE(peers::Port("echo", "scripted"), 0) << "run through tests/peers/run_with_peers.py";
        ASSERT_TRUE(echo.Connected());
    }

    // Connects r to the scripted port in line mode.
    void Open(TLineRecorder& r) {
        r.logStates = false;
        r.logSends = false;
        ASSERT_EQ(echo.Command("next"), "ok");
        r.socket->SetAddr("127.0.0.1");
        r.socket->SetPort(std::to_string(peers::Port("echo", "scripted")));
        r.socket->SetLineMode(true);
        r.socket->Connect();
        ASSERT_TRUE(r.WaitFor("connected 0")) << Joined(r.events);
        sent_ = 0;
    }

    // The peer sends bytes; returns once the socket has read them all.
    bool Feed(TLineRecorder& r, const std::string& bytes) {
        const std::string reply = echo.Command("send " + HexOf(bytes));
        if (reply != "ok " + std::to_string(bytes.size())) return false;
        sent_ += bytes.size();
        return peers::PumpUntil([&] { return r.socket->ReadCount() >= sent_; });
    }

    // What the peer received, once it has count bytes.
    std::string PeerReceived(std::size_t count) {
        if (!echo.WaitForCount(count, 20000)) return "(only " + echo.Command("count") + ")";
        const std::string name = echo.Command("transcript");
        return name.rfind("ok ", 0) == 0 ? peers::ReadTranscript(name.substr(3)) : name;
    }

    peers::TPeerControl echo{"echo"};
    std::uint64_t sent_ = 0;
};

// ---------------------------------------------------------------------------
// The line cases, in one table
// ---------------------------------------------------------------------------

enum class Reader {
    Lines,           // ReceiveText of each line
    OneByte,         // Receive of 1 byte per call
    OffInsideLine,   // reads 2 bytes of the first line, leaves line mode
    OffAfterLine,    // reads the first line, leaves line mode
    NothingAtFirst,  // reads nothing at its first call, lines after
};

struct LineCase {
    const char* name;
    std::vector<std::string> chunks;
    bool closeAtEnd;
    Reader reader;
    bool edit, echoBack;
    std::vector<std::string> pieces;      // what the reads returned, in order
    std::vector<int> dataAfterChunk;      // OnDataAvailable calls so far, after each chunk (empty: not checked)
    int heldAtEnd;                        // LineBufferCount at the end (-1: not checked)
    std::string echoed;                   // what the peer receives back
};

std::vector<LineCase> LineCases() {
    const std::string noMarker(65537, 'z');
    return {
        {"CrLfInThreeReadsKeepsWhatFollows", {"AB", "\r", "\nCD"}, false, Reader::Lines, false, false,
         {"AB\r\n"}, {0, 0, 1}, 2, ""},
        {"MarkerSplitOverTwoReads", {"line1\r", "\nline2\r\n"}, false, Reader::Lines, false, false,
         {"line1\r\n", "line2\r\n"}, {0, 2}, 0, ""},
        {"ThreeLinesInOneRead", {"a\r\nbb\r\nccc\r\n"}, false, Reader::Lines, false, false,
         {"a\r\n", "bb\r\n", "ccc\r\n"}, {3}, 0, ""},
        {"OneByteReadsTakeTheWholeLine", {"hello\r\nrest"}, false, Reader::OneByte, false, false,
         {"h", "e", "l", "l", "o", "\r", "\n"}, {7}, 4, ""},
        {"OverTheLimitWithoutMarkerIsDropped", {noMarker, "\r\nnext\r\n"}, false, Reader::Lines, false, false,
         {"\r\n", "next\r\n"}, {0, 2}, 0, ""},
        {"LastBytesAtCloseAreALastLine", {"one\r\nXY"}, true, Reader::Lines, false, false, {"one\r\n", "XY"}, {},
         0, ""},
        {"EditAndEchoBackspace", {std::string("ab\bc\r\n")}, false, Reader::Lines, true, true, {"ac\r\n"}, {1}, 0,
         std::string("ab\b \bc\r\n")},
        {"EditAndEchoTab", {std::string("a\tb\r\n")}, false, Reader::Lines, true, true, {"a       b\r\n"}, {1}, 0,
         std::string("a       b\r\n")},
        {"BackspaceErasesAnEarlierRead", {"abc", std::string("\b\bX\r\n")}, false, Reader::Lines, true, false,
         {"aX\r\n"}, {0, 1}, 0, ""},
        {"EchoWithoutEditSendsTheBytesBack", {"hi\r\n"}, false, Reader::Lines, false, true, {"hi\r\n"}, {1}, 0,
         "hi\r\n"},
        {"OffInsideALineDeliversTheRestRawInOrder", {"abc\r\ndef\r\nghi"}, false, Reader::OffInsideLine, false,
         false, {"ab", "c\r\ndef\r\nghi"}, {2}, 0, ""},
        {"OffAfterALineDeliversTheRestRaw", {"abc\r\ndef\r\nghi"}, false, Reader::OffAfterLine, false, false,
         {"abc\r\n", "def\r\nghi"}, {2}, 0, ""},
        {"AHandlerThatReadsNothingDropsTheLine", {"skip\r\nnext\r\n"}, false, Reader::NothingAtFirst, false,
         false, {"next\r\n"}, {2}, 0, ""},
    };
}

class LineMode : public LineTest, public ::testing::WithParamInterface<LineCase> {};

TEST_P(LineMode, DeliversLinesAsTheCaseSays) {
    const LineCase& c = GetParam();
    TLineRecorder r;
    // ReceiveText outside line mode takes the held bytes too.
    r.readText = c.reader == Reader::Lines || c.reader == Reader::NothingAtFirst || c.reader == Reader::OffAfterLine;
    r.readSize = c.reader == Reader::OneByte ? 1 : 65536;
    r.socket->LineEdit = c.edit;
    r.socket->LineEcho = c.echoBack;
    int calls = 0;
    if (c.reader == Reader::OffInsideLine || c.reader == Reader::OffAfterLine ||
        c.reader == Reader::NothingAtFirst) {
        r.socket->OnDataAvailable = [&](TObject*, std::uint16_t) {
            ++calls;
            if (calls == 1 && c.reader == Reader::NothingAtFirst) {
                r.Log("data");
                return;
            }
            if (calls == 1 && c.reader == Reader::OffInsideLine) {
                r.readSize = 2;
                r.OnData();
                r.readSize = 65536;
                r.socket->SetLineMode(false);
                return;
            }
            r.OnData();
            if (calls == 1) r.socket->SetLineMode(false);
        };
    }
    Open(r);
    for (std::size_t i = 0; i < c.chunks.size(); ++i) {
        ASSERT_TRUE(Feed(r, c.chunks[i])) << "chunk " << i;
        // Anything posted (a re-delivery) has its turn before the count.
        EXPECT_TRUE(peers::PumpUntil(testsupport::QueueIdle, 5000));
        if (!c.dataAfterChunk.empty()) {
            EXPECT_EQ(r.Count("data"), c.dataAfterChunk[i]) << "after chunk " << i << ": " << Joined(r.events);
        }
    }
    if (c.closeAtEnd) {
        ASSERT_EQ(echo.Command("close"), "ok");
        ASSERT_TRUE(r.WaitFor("closed 0")) << Joined(r.events);
        // The last line comes before the close.
        EXPECT_EQ(r.events.back(), "closed 0");
        EXPECT_EQ(r.events[r.events.size() - 2], "data");
    }
    EXPECT_EQ(r.pieces, c.pieces) << Joined(r.pieces);
    if (c.heldAtEnd >= 0) {
        EXPECT_EQ(r.socket->LineBufferCount(), c.heldAtEnd);
    }
    if (!c.echoed.empty()) {
        EXPECT_EQ(PeerReceived(c.echoed.size()), c.echoed);
    }
    r.socket->Close();
}

INSTANTIATE_TEST_SUITE_P(Cases, LineMode, ::testing::ValuesIn(LineCases()),
                         [](const ::testing::TestParamInfo<LineCase>& info) { return info.param.name; });

// With a handler that keeps the data, a line longer than the limit grows
// the buffer, and the handler is asked again at each read past the limit.
TEST_F(LineTest, AKeptLineOverTheLimitGrowsAndIsAskedAgain) {
    TLineRecorder r;
    r.readText = true;
    std::vector<int> asked;
    r.socket->OnLineLimitExceeded = [&](TObject*, int count, bool& clearData) {
        asked.push_back(count);
        clearData = false;
    };
    Open(r);
    const std::string noMarker(65537, 'z');
    ASSERT_TRUE(Feed(r, noMarker));
    ASSERT_FALSE(asked.empty());
    EXPECT_EQ(asked.back(), 65537);
    EXPECT_EQ(r.socket->LineBufferCount(), 65537);
    const std::size_t before = asked.size();
    ASSERT_TRUE(Feed(r, "X"));
    ASSERT_EQ(asked.size(), before + 1);
    EXPECT_EQ(asked.back(), 65538);
    ASSERT_TRUE(Feed(r, "\r\n"));
    ASSERT_EQ(r.pieces.size(), 1u);
    EXPECT_EQ(r.pieces[0], noMarker + "X\r\n");
    EXPECT_EQ(r.socket->LineBufferCount(), 0);
    r.socket->Close();
}

// Switching line mode off with a partial line held offers it again as raw
// data once the message loop runs; switching it on again finds the lines.
TEST_F(LineTest, SwitchingTheModeOffersHeldDataAgain) {
    TLineRecorder r;
    r.readSize = 0;  // raw reads take nothing yet
    r.readText = false;
    Open(r);
    ASSERT_TRUE(Feed(r, "partial"));
    EXPECT_EQ(r.Count("data"), 0);
    r.socket->SetLineMode(false);
    EXPECT_EQ(r.Count("data"), 0) << "offered from the message loop, not inside SetLineMode";
    ASSERT_TRUE(r.WaitFor("data"));
    EXPECT_EQ(r.socket->LineBufferCount(), 7) << "a handler that takes nothing leaves the bytes held";
    EXPECT_EQ(r.socket->PendingReceiveCount(), 0) << "outside line mode the socket's own count";

    // Back in line mode the held bytes and a marker make a line.
    r.readText = true;
    r.socket->SetLineMode(true);
    ASSERT_TRUE(Feed(r, " line\r\n"));
    EXPECT_TRUE(peers::PumpUntil(testsupport::QueueIdle, 5000));
    EXPECT_EQ(r.pieces, (std::vector<std::string>{"partial line\r\n"}));
    r.socket->Close();
}

TEST_F(LineTest, SendLineSendsTheTextAndTheMarkerOrNothing) {
    TLineRecorder r;
    Open(r);
    EXPECT_EQ(r.socket->SendLine(""), 0);
    EXPECT_EQ(r.socket->SendLine("QUIT"), 6);
    r.socket->LineEnd = "\n";
    EXPECT_EQ(r.socket->SendLine("BYE"), 4);
    EXPECT_EQ(PeerReceived(10), "QUIT\r\nBYE\n");
    r.socket->Close();
}

// ---------------------------------------------------------------------------
// Blocking waits
// ---------------------------------------------------------------------------

TEST_F(LineTest, WaitUntilSetEndsWhenAnEventSetsTheFlag) {
    TLineRecorder r;
    bool connected = true;  // RunThenWait clears it before it connects
    bool clearedBeforeProc = false;
    r.socket->OnSessionConnected = [&](TObject*, std::uint16_t) { connected = true; };
    r.socket->SetAddr("127.0.0.1");
    r.socket->SetPort(std::to_string(peers::Port("echo", "echo")));
    const int result = r.socket->RunThenWait(connected, [&] {
        clearedBeforeProc = !connected;
        r.socket->Connect();
    });
    EXPECT_EQ(result, 0);
    EXPECT_TRUE(clearedBeforeProc);
    EXPECT_TRUE(connected);
    EXPECT_EQ(r.socket->State(), wsConnected);

    // The echo comes back while the wait pumps.
    bool echoed = false;
    r.socket->OnDataAvailable = [&](TObject*, std::uint16_t) {
        r.received += r.socket->ReceiveText();
        echoed = r.received == "ping\r\n";
    };
    EXPECT_EQ(r.socket->RunThenWait(echoed, [&] { r.socket->SendLine("ping"); }), 0);
    EXPECT_EQ(r.received, "ping\r\n");
    r.socket->Close();
}

TEST(SyncWait, TimeOutGives12001) {
    TLineRecorder r;
    r.socket->WaitTimeout = 100;
    bool never = false;
    const DWORD start = GetTickCount();
    EXPECT_EQ(r.socket->WaitUntilSet(never), 12001);
    EXPECT_GE(GetTickCount() - start, 100u);
    EXPECT_FALSE(r.socket->Terminated());
    // A flag already set returns at once, whatever the time-out.
    bool set = true;
    EXPECT_EQ(r.socket->WaitUntilSet(set), 0);
}

TEST(SyncWait, QuitReachingTheComponentsOwnPumpGives12001) {
    TLineRecorder r;
    r.socket->SetMultiThreadedFlag(true);
    // Long enough that only the quit can end the wait; Terminated tells.
    r.socket->WaitTimeout = 30000;
    bool never = false;
    PostQuitMessage(0);
    EXPECT_EQ(r.socket->WaitUntilSet(never), 12001);
    EXPECT_TRUE(r.socket->Terminated());
}

// ---------------------------------------------------------------------------
// The component after creation
// ---------------------------------------------------------------------------

TEST(WSocketComponent, HasItsDefaultsAfterCreation) {
    TLineRecorder r;
    const TWSocket& s = *r.socket;
    TWSocket& m = *r.socket;
    struct Check {
        const char* name;
        std::string actual, expected;
    };
    const Check checks[] = {
        {"Addr", s.Addr(), ""},
        {"Port", s.Port(), ""},
        {"Proto", s.Proto(), "tcp"},
        {"LocalAddr", s.LocalAddr(), "0.0.0.0"},
        {"LocalPort", s.LocalPort(), "0"},
        {"MultiThreaded", std::to_string(s.MultiThreaded), "0"},
        {"MultiCast", std::to_string(s.MultiCast), "0"},
        {"MultiCastAddrStr", s.MultiCastAddrStr, ""},
        {"MultiCastIpTTL", std::to_string(s.MultiCastIpTTL), "1"},
        {"FlushTimeout", std::to_string(s.FlushTimeout), "60"},
        {"SendFlags", std::to_string(m.SendFlags()), std::to_string(wsSendNormal)},
        {"LingerOnOff", std::to_string(s.LingerOnOff), std::to_string(wsLingerOn)},
        {"LingerTimeout", std::to_string(s.LingerTimeout), "0"},
        {"KeepAliveOnOff", std::to_string(s.KeepAliveOnOff), std::to_string(wsKeepAliveOff)},
        {"KeepAliveTime", std::to_string(s.KeepAliveTime), "0"},
        {"KeepAliveInterval", std::to_string(s.KeepAliveInterval), "0"},
        {"SocksLevel", s.SocksLevel(), "5"},
        {"SocksServer", s.SocksServer(), ""},
        {"SocksPort", s.SocksPort(), ""},
        {"SocksUsercode", s.SocksUsercode, ""},
        {"SocksPassword", s.SocksPassword, ""},
        {"SocksAuthentication", std::to_string(s.SocksAuthentication), std::to_string(socksNoAuthentication)},
        {"LastError", std::to_string(s.LastError()), "0"},
        {"ReuseAddr", std::to_string(s.ReuseAddr), "0"},
        {"ComponentOptions", std::to_string(s.ComponentOptions), "0"},
        {"ListenBacklog", std::to_string(s.ListenBacklog), "5"},
        {"ReqVerLow", std::to_string(s.ReqVerLow()), "1"},
        {"ReqVerHigh", std::to_string(s.ReqVerHigh()), "1"},
        {"LineMode", std::to_string(s.LineMode()), "0"},
        {"LineLimit", std::to_string(s.LineLimit), "65536"},
        {"LineEnd", HexOf(s.LineEnd), "0d0a"},
        {"LineEcho", std::to_string(s.LineEcho), "0"},
        {"LineEdit", std::to_string(s.LineEdit), "0"},
        {"NetLogger", std::to_string(s.NetLogger() == nullptr), "1"},
        {"State", std::to_string(s.State()), std::to_string(wsClosed)},
        {"WaitTimeout", std::to_string(s.WaitTimeout), "0"},
    };
    for (const Check& c : checks) EXPECT_EQ(c.actual, c.expected) << c.name;
    EXPECT_TRUE(m.InheritsFrom(TCustomSyncWSocket::StaticClass()));
    EXPECT_TRUE(m.InheritsFrom(TCustomSocksWSocket::StaticClass()));
    EXPECT_EQ(m.ClassName(), L"TWSocket");
}

}  // namespace
