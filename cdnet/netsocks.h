// The wire formats of the SOCKS client layer, free of any socket: the
// requests it sends (SOCKS 4 and 4A, SOCKS 5 with RFC 1929 user and
// password) and the reading of the proxy's answers to a connect request.
//
// Answers are untrusted bytes: the readers look at no byte past count and
// say whether the answer is complete, granted or failed (with the layer's
// error code and text). A SOCKS 5 answer is at most Socks5AnswerMaxLength
// bytes, so a reader given that many never asks for more.
#pragma once

#include <cstdint>
#include <string>

namespace netsocks {

// Version, reply, reserved, address type, a domain name behind its length
// byte (at most 255 bytes), port.
inline constexpr int Socks5AnswerMaxLength = 4 + 1 + 255 + 2;
inline constexpr int Socks4AnswerLength = 8;

enum class TAnswerStatus { Incomplete, Granted, Failed };

struct TAnswer {
    TAnswerStatus status = TAnswerStatus::Incomplete;
    // Failed: the error code (20001 to 20016) and its text.
    int error = 0;
    std::string text;
    // Granted: the bytes the answer takes (any behind it are payload) and,
    // for SOCKS 5, the address and port the proxy bound.
    int length = 0;
    std::string boundAddr;
    std::uint16_t boundPort = 0;
};

// The answer to a SOCKS 4 or 4A request in the first count bytes of reply
// (8 bytes: 0, result code, port, address).
TAnswer ReadSocks4Answer(const std::uint8_t* reply, int count);
// The answer to a SOCKS 5 connect request in the first count bytes of reply.
TAnswer ReadSocks5Answer(const std::uint8_t* reply, int count);

// A SOCKS 4 request (4A when host is not empty: address 0.0.0.1 and the host
// name behind the user code). networkAddress is in network byte order,
// port in host order.
std::string Socks4Request(std::uint16_t port, std::uint32_t networkAddress, const std::string& usercode,
                          const std::string& host);
// A SOCKS 5 connect request to host (sent as a domain name, a dotted address
// too); host must be at most 255 bytes.
std::string Socks5Request(const std::string& host, std::uint16_t port);
// An RFC 1929 request; each text must be at most 255 bytes.
std::string Socks5Credentials(const std::string& usercode, const std::string& password);

}  // namespace netsocks
