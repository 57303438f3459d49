/*
 * Finds the test peers through environment variables and talks to them over a blocking loopback
 * TCP connection. TPeerControl connects in its constructor, and a failure leaves the socket
 * invalid, which Command reports as an "error: " text instead of throwing. WaitForCount polls
 * through Command and runs the message pump between polls, so message-driven work on the same
 * thread can go on. Both waiting functions rest on PumpUntil, which checks its condition between
 * messages.
 */
#include "tests/cdnet/peerclient.h"

#include <cstdlib>
#include <fstream>
#include <iterator>
#include <sstream>

namespace peers {

namespace {

std::string Upper(std::string s) {
    for (char& c : s)
        if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
    return s;
}

// Winsock for the control connections, started once for the program.
void StartWinsock() {
    // The initialiser of a static local runs once, even with several callers, so later connections
    // skip the start-up.
    static const bool started = [] {
        WSADATA data{};
        return ::WSAStartup(MAKEWORD(2, 2), &data) == 0;
    }();
    (void)started;
}

}  // namespace

std::uint16_t Port(const std::string& kind, const std::string& name) {
    const char* value = std::getenv(("AE_PEER_" + Upper(kind) + "_" + Upper(name)).c_str());
    return value ? static_cast<std::uint16_t>(std::atoi(value)) : 0;
}

std::string Folder() {
    const char* value = std::getenv("AE_PEER_DIR");
    return value ? value : "";
}

std::string ReadTranscript(const std::string& fileName) {
    std::ifstream file(Folder() + "\\" + fileName, std::ios::binary);
    if (!file) return {};
    return std::string(std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>());
}

TPeerControl::TPeerControl(const std::string& kind) {
    StartWinsock();
    const std::uint16_t port = Port(kind, "control");
    if (port == 0) return;
    socket_ = ::socket(AF_INET, SOCK_STREAM, IPPROTO_TCP);
    if (socket_ == INVALID_SOCKET) return;
    sockaddr_in addr{};
    addr.sin_family = AF_INET;
    addr.sin_port = ::htons(port);
    addr.sin_addr.s_addr = ::inet_addr("127.0.0.1");
    if (::connect(socket_, reinterpret_cast<sockaddr*>(&addr), sizeof addr) != 0) {
        ::closesocket(socket_);
        // Marks the closed socket as gone, so the destructor does not close it a second time.
        socket_ = INVALID_SOCKET;
    }
}

TPeerControl::~TPeerControl() {
    if (socket_ != INVALID_SOCKET) ::closesocket(socket_);
}

std::string TPeerControl::Command(const std::string& line) {
    if (socket_ == INVALID_SOCKET) return "error: no control connection";
    const std::string text = line + "\n";
    if (::send(socket_, text.data(), static_cast<int>(text.size()), 0) != static_cast<int>(text.size()))
        return "error: send failed";
    for (;;) {
        // Buffered text is searched before receiving, since one recv may bring part of a line or
        // more than one. After "ok 5\nok" the reply is "ok 5", and "ok" waits for the next call.
        const auto end = pending_.find('\n');
        if (end != std::string::npos) {
            std::string reply = pending_.substr(0, end);
            pending_.erase(0, end + 1);
            return reply;
        }
        char buffer[256];
        const int n = ::recv(socket_, buffer, sizeof buffer, 0);
        if (n <= 0) return "error: connection ended";
        pending_.append(buffer, static_cast<std::size_t>(n));
    }
}

bool TPeerControl::WaitForCount(std::uint64_t bytes, int boundMs) {
    const DWORD start = ::GetTickCount();
    for (;;) {
        const std::string reply = Command("count");
        // The digits start at index 3, after "ok "; an error reply fails the prefix test and is
        // simply asked again until the bound.
        if (reply.rfind("ok ", 0) == 0 && std::strtoull(reply.c_str() + 3, nullptr, 10) >= bytes) return true;
        // The unsigned difference stays right when the tick counter wraps to 0.
        if (static_cast<int>(::GetTickCount() - start) > boundMs) return false;
        PumpFor(20);
    }
}

bool PumpUntil(const std::function<bool()>& done, int boundMs) {
    const DWORD start = ::GetTickCount();
    while (!done()) {
        if (static_cast<int>(::GetTickCount() - start) > boundMs) return false;
        MSG msg;
        // With no message waiting, the wait ends after at most 10 ms, so a condition that no
        // message announces is still rechecked.
        if (::PeekMessageA(&msg, nullptr, 0, 0, PM_REMOVE)) {
            ::TranslateMessage(&msg);
            ::DispatchMessageA(&msg);
        } else {
            ::MsgWaitForMultipleObjects(0, nullptr, FALSE, 10, QS_ALLINPUT);
        }
    }
    return true;
}

void PumpFor(int ms) {
    const DWORD start = ::GetTickCount();
    // The condition ends the wait at ms; the extra second keeps the bound from ending it first.
    PumpUntil([&] { return static_cast<int>(::GetTickCount() - start) >= ms; }, ms + 1000);
}

}  // namespace peers
