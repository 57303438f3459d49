// A TWSocket of either socket unit whose events are written to a log, one
// text each, for the tests of the SOCKS layer, line mode and the units.
#pragma once

#include "tests/cdnet/peerclient.h"

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace socketlog {

// Hexadecimal digits of bytes, lower case.
inline std::string HexOf(const std::string& bytes) {
    static const char digits[] = "0123456789abcdef";
    std::string hex;
    for (const unsigned char c : bytes) {
        hex += digits[c >> 4];
        hex += digits[c & 15];
    }
    return hex;
}

inline std::string Joined(const std::vector<std::string>& events) {
    std::string text;
    for (const std::string& e : events) text += (text.empty() ? "" : ", ") + e;
    return text;
}

// Socket is a unit's TWSocket. Every event is logged; OnDataAvailable logs
// "data" and reads up to readSize bytes with Receive (0: reads nothing), or
// a whole line with ReceiveText when readText is set.
template <class Socket>
struct TRecorder {
    struct Free {
        void operator()(Socket* s) const { TObject::Free(s); }
    };
    std::unique_ptr<Socket, Free> socket{new Socket(nullptr)};
    std::vector<std::string> events;
    std::string received;
    std::vector<std::string> pieces;  // what each read returned
    int readSize = 65536;
    bool readText = false;
    bool logStates = true;
    bool logSends = true;

    TRecorder() {
        Socket* s = socket.get();
        s->OnChangeState = [this](TObject*, auto from, auto to) {
            if (logStates) events.push_back("state " + std::to_string(from) + ">" + std::to_string(to));
        };
        s->OnSessionConnected = [this](TObject*, std::uint16_t e) { Log("connected " + std::to_string(e)); };
        s->OnSessionClosed = [this](TObject*, std::uint16_t e) { Log("closed " + std::to_string(e)); };
        s->OnSendData = [this](TObject*, int n) {
            if (logSends) Log("senddata " + std::to_string(n));
        };
        s->OnSocksConnected = [this](TObject*, std::uint16_t e) { Log("socksconnected " + std::to_string(e)); };
        s->OnSocksError = [this](TObject*, int e, const std::string& msg) {
            Log("sockserror " + std::to_string(e));
            socksErrors.push_back(msg);
        };
        s->OnSocksAuthState = [this](TObject*, auto state) {
            static const char* const names[] = {"start", "success", "failure", "notrequired"};
            Log(std::string("auth ") + names[state]);
        };
        s->OnDataAvailable = [this](TObject*, std::uint16_t) { OnData(); };
    }

    void Log(const std::string& e) { events.push_back(e); }

    void OnData() {
        Log("data");
        if (readText) {
            const std::string line = socket->ReceiveText();
            if (!line.empty()) {
                pieces.push_back(line);
                received += line;
            }
            return;
        }
        if (readSize <= 0) return;
        std::string buffer(static_cast<std::size_t>(readSize), '\0');
        const int n = socket->Receive(buffer.data(), readSize);
        if (n > 0) {
            pieces.push_back(buffer.substr(0, static_cast<std::size_t>(n)));
            received += pieces.back();
        }
    }

    int Count(const std::string& event) const {
        int n = 0;
        for (const std::string& e : events) n += e == event;
        return n;
    }
    bool Has(const std::string& event) const { return Count(event) > 0; }
    bool WaitFor(const std::string& event, int boundMs = 20000) {
        return peers::PumpUntil([&] { return Has(event); }, boundMs);
    }
    // The events with the given prefixes left out.
    std::vector<std::string> Without(const std::vector<std::string>& prefixes) const {
        std::vector<std::string> kept;
        for (const std::string& e : events) {
            bool drop = false;
            for (const std::string& p : prefixes) drop = drop || e.rfind(p, 0) == 0;
            if (!drop) kept.push_back(e);
        }
        return kept;
    }

    std::vector<std::string> socksErrors;
};

}  // namespace socketlog
