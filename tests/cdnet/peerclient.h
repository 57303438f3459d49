// What the socket test programs share to reach their loopback peers (started
// by tests/peers/run_with_peers.py): the peers' ports and scratch folder from
// the environment, a control connection made with plain blocking Winsock
// calls (never the classes under test), and a message pump that waits for a
// condition with a bound.
#pragma once

#include <windows.h>

#include <cstdint>
#include <functional>
#include <string>

namespace peers {

// The port named AE_PEER_<KIND>_<NAME> (kind and name upper case), or 0 when
// the test program runs without that peer.
std::uint16_t Port(const std::string& kind, const std::string& name);
// The peers' scratch folder as a Windows path ("" without peers).
std::string Folder();
// The bytes of a file in the scratch folder ("" when it cannot be read).
std::string ReadTranscript(const std::string& fileName);

// One control connection to a peer: one command per line, one reply line each.
class TPeerControl {
public:
    // Connects to the peer's control port; Connected() tells whether it did.
    explicit TPeerControl(const std::string& kind);
    ~TPeerControl();
    TPeerControl(const TPeerControl&) = delete;
    TPeerControl& operator=(const TPeerControl&) = delete;

    bool Connected() const { return socket_ != INVALID_SOCKET; }
    // Sends the command and returns the reply line (without its end), or
    // "error: ..." when the connection failed.
    std::string Command(const std::string& line);
    // Asks "count" until the current connection has received bytes bytes,
    // pumping the thread's messages in between; false after the bound.
    bool WaitForCount(std::uint64_t bytes, int boundMs = 60000);

private:
    SOCKET socket_ = INVALID_SOCKET;
    std::string pending_;
};

// Dispatches the thread's messages until done() holds; false when the bound
// passed first.
bool PumpUntil(const std::function<bool()>& done, int boundMs = 20000);
// Dispatches the thread's messages for ms milliseconds.
void PumpFor(int ms);

}  // namespace peers
