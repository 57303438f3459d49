// The two socket units side by side: each has its own Winsock loader and
// exception class, both share the hidden windows; the second unit's TWSocket
// in line mode talks to the echo peer as the CD-database client's line
// connection does.
#include "cdnet/netwsocket.h"
#include "cdnet/wsocket.h"
#include "tests/cdnet/peerclient.h"
#include "tests/cdnet/socketrecorder.h"
#include "tests/support/testsupport.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using TNetRecorder = socketlog::TRecorder<NetWSocket::TWSocket>;
using TUnitRecorder = socketlog::TRecorder<WSocket::TWSocket>;

class SocketUnits : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_NE(peers::Port("echo", "echo"), 0) << "run through tests/peers/run_with_peers.py";
        ASSERT_EQ(NetWSocket::NetWSocketWinsock().LiveSocketCount(), 0);
        ASSERT_EQ(WSocket::WSocketWinsock().LiveSocketCount(), 0);
    }

    template <class Recorder>
    void ConnectToEcho(Recorder& r) {
        r.logStates = false;
        r.logSends = false;
        r.socket->SetAddr("127.0.0.1");
        r.socket->SetPort(std::to_string(peers::Port("echo", "echo")));
        r.socket->Connect();
        ASSERT_TRUE(r.WaitFor("connected 0")) << socketlog::Joined(r.events);
    }
};

TEST_F(SocketUnits, DestroyingTheLastSocketOfOneUnitLeavesTheOtherWorking) {
    TNetRecorder net;
    ConnectToEcho(net);
    {
        TUnitRecorder unit;
        ConnectToEcho(unit);
        EXPECT_NE(WSocket::WSocketWinsock().Wsock32Module(), nullptr);
        EXPECT_EQ(WSocket::WSocketWinsock().LiveSocketCount(), 1);
        EXPECT_EQ(NetWSocket::NetWSocketWinsock().LiveSocketCount(), 1);
        // Both units' sockets are served by the thread's hidden window.
        EXPECT_EQ(unit.socket->Handle(), net.socket->Handle());
        unit.socket->SendText("unit\r\n");
        ASSERT_TRUE(peers::PumpUntil([&] { return unit.received == "unit\r\n"; })) << unit.received;
    }
    // That unit cleaned up and unloaded; the other still has its sockets.
    EXPECT_EQ(WSocket::WSocketWinsock().Wsock32Module(), nullptr);
    EXPECT_FALSE(WSocket::WSocketWinsock().EntryLoaded(weRecv));
    EXPECT_FALSE(WSocket::WSocketWinsock().EntryLoaded(weGetHostName));
    EXPECT_NE(NetWSocket::NetWSocketWinsock().Wsock32Module(), nullptr);

    net.socket->SendText("still here\r\n");
    ASSERT_TRUE(peers::PumpUntil([&] { return net.received == "still here\r\n"; })) << net.received;
    EXPECT_EQ(net.socket->State(), NetWSocket::wsConnected);
    net.socket->Close();
    EXPECT_EQ(net.events.back(), "closed 0");
}

TEST_F(SocketUnits, RequestedVersionBelongsToOneUnit) {
    TNetRecorder net;
    TUnitRecorder unit;
    // Neither unit has loaded Winsock yet, so the version may change.
    ASSERT_EQ(WSocket::WSocketWinsock().Wsock32Module(), nullptr);
    unit.socket->SetReqVerLow(2);
    EXPECT_EQ(unit.socket->ReqVerLow(), 2);
    EXPECT_EQ(net.socket->ReqVerLow(), 1);
    EXPECT_EQ(NetWSocket::NetWSocketWinsock().ReqVerLow(), 1);
    net.socket->SetReqVerHigh(2);
    EXPECT_EQ(unit.socket->ReqVerHigh(), 1);
    // Shared by the sockets of a unit.
    TUnitRecorder second;
    EXPECT_EQ(second.socket->ReqVerLow(), 2);
    unit.socket->SetReqVerLow(1);
    net.socket->SetReqVerHigh(1);
    EXPECT_EQ(second.socket->ReqVerLow(), 1);
}

TEST_F(SocketUnits, EachUnitRaisesItsOwnException) {
    struct Caught {
        bool net = false, unit = false;
    };
    const auto connectWithoutPort = [](auto& socket) {
        Caught caught;
        try {
            socket.Connect();
        } catch (const NetWSocket::ESocketException&) {
            caught.net = true;
        } catch (const WSocket::ESocketException&) {
            caught.unit = true;
        }
        return caught;
    };
    TNetRecorder net;
    TUnitRecorder unit;
    const Caught fromNet = connectWithoutPort(*net.socket);
    const Caught fromUnit = connectWithoutPort(*unit.socket);
    EXPECT_TRUE(fromNet.net);
    EXPECT_FALSE(fromNet.unit);
    EXPECT_FALSE(fromUnit.net);
    EXPECT_TRUE(fromUnit.unit);
    // The same text in both.
    EXPECT_EQ(testsupport::MessageOf<WSocket::ESocketException>([&] { unit.socket->Connect(); }),
              L"Connect: No Port Specified");
}

// A line connection of the second unit, as the CD-database client holds one:
// greeting-style lines sent one by one come back one line per event, also
// when two arrive together.
TEST_F(SocketUnits, SecondUnitLineModeExchangesLines) {
    TUnitRecorder unit;
    unit.readText = true;
    unit.socket->SetLineMode(true);
    ConnectToEcho(unit);
    EXPECT_EQ(unit.socket->SendLine("cddb hello user host client 1.0"), 33);
    ASSERT_TRUE(peers::PumpUntil([&] { return unit.pieces.size() >= 1; }));
    unit.socket->SendText("proto 5\r\nquit\r\n");
    ASSERT_TRUE(peers::PumpUntil([&] { return unit.pieces.size() >= 3; }));
    EXPECT_EQ(unit.pieces,
              (std::vector<std::string>{"cddb hello user host client 1.0\r\n", "proto 5\r\n", "quit\r\n"}));
    EXPECT_EQ(unit.Count("data"), 3);
    unit.socket->Close();
    EXPECT_EQ(unit.events.back(), "closed 0");
}

}  // namespace
