/*
 * Translates between connection parameters and SOCKS bytes without keeping state. The request
 * functions return a complete message to send. The answer readers expect the reply from its first
 * byte on each call and return Incomplete until enough has arrived, so a caller can append what it
 * receives and ask again. Granted then gives the length of the answer, and Failed carries a code
 * and text.
 */
#include "cdnet/netsocks.h"

namespace netsocks {

namespace {

constexpr std::uint8_t kVersion4 = 0x04;
constexpr std::uint8_t kVersion5 = 0x05;
constexpr std::uint8_t kAuthVersion = 0x01;
constexpr std::uint8_t kConnect = 0x01;
constexpr std::uint8_t kAddrIPv4 = 0x01;
constexpr std::uint8_t kAddrDomain = 0x03;

TAnswer Failure(int error, std::string text) {
    TAnswer answer;
    answer.status = TAnswerStatus::Failed;
    answer.error = error;
    answer.text = std::move(text);
    return answer;
}

// High byte first, as the network expects: port 1080 is sent as 04 38.
void AppendPort(std::string& request, std::uint16_t port) {
    request += static_cast<char>(port >> 8);
    request += static_cast<char>(port & 0xFF);
}

}  // namespace

TAnswer ReadSocks4Answer(const std::uint8_t* reply, int count) {
    if (count < Socks4AnswerLength) return {};
    // The first byte of a SOCKS 4 answer is 0, not the version 4 of the request.
    if (reply[0] != 0) return Failure(20002, "socks version error");
    switch (reply[1]) {
        case 90: {
            TAnswer answer;
            answer.status = TAnswerStatus::Granted;
            answer.length = Socks4AnswerLength;
            return answer;
        }
        case 91: return Failure(20016, "request rejected or failed");
        case 92: return Failure(20008, "connection refused");
        case 93: return Failure(20015, "authentification failed");
        default: return Failure(20012, "unassigned error #" + std::to_string(reply[1]));
    }
}

TAnswer ReadSocks5Answer(const std::uint8_t* reply, int count) {
    // The first two bytes are judged as soon as they are there, so a refusal is reported even if
    // the proxy sends nothing more.
    if (count >= 1 && reply[0] != kVersion5) return Failure(20002, "socks version error");
    if (count >= 2 && reply[1] != 0) {
        static const char* const kReplies[] = {"general SOCKS server failure", "connection not allowed by ruleset",
                                               "network unreachable",          "host unreachable",
                                               "connection refused",           "time to live expired",
                                               "command not supported",        "address type not supported"};
        const int code = reply[1];
        // Codes 1 to 8 become 20004 to 20011; code 5, a refused connection, gives 20008 just as
        // code 92 does in SOCKS 4.
        if (code <= 8) return Failure(20003 + code, kReplies[code - 1]);
        return Failure(20012, "unassigned error #" + std::to_string(code));
    }
    // Byte 4 must be present before the length can be worked out, as it holds the size of a domain
    // name.
    if (count < 5) return {};
    const int type = reply[3];
    // An IPv4 answer takes 4 + 4 + 2 bytes, a domain answer 4 + 1 + name + 2, so an 11-character
    // name gives 18. Another type gets 5, already met, and fails below without waiting for more.
    const int length = type == kAddrIPv4 ? 10 : type == kAddrDomain ? reply[4] + 7 : 5;
    if (count < length) return {};
    TAnswer answer;
    if (type == kAddrIPv4) {
        answer.boundAddr = std::to_string(reply[4]) + "." + std::to_string(reply[5]) + "." +
                           std::to_string(reply[6]) + "." + std::to_string(reply[7]);
    } else if (type == kAddrDomain) {
        answer.boundAddr.assign(reinterpret_cast<const char*>(reply + 5), reply[4]);
    } else {
        return Failure(20011, "address type not supported");
    }
    // The port is the last two bytes for either address type.
    answer.boundPort = static_cast<std::uint16_t>((reply[length - 2] << 8) | reply[length - 1]);
    answer.status = TAnswerStatus::Granted;
    answer.length = length;
    return answer;
}

std::string Socks4Request(std::uint16_t port, std::uint32_t networkAddress, const std::string& usercode,
                          const std::string& host) {
    std::string request;
    request += static_cast<char>(kVersion4);
    request += static_cast<char>(kConnect);
    AppendPort(request, port);
    // The explicit count is needed because the address literal begins with zero bytes. The other
    // branch copies the address as it lies in memory, which is already network order.
    if (!host.empty())
        request.append("\x00\x00\x00\x01", 4);
    else
        request.append(reinterpret_cast<const char*>(&networkAddress), 4);
    request += usercode;
    request += '\0';
    if (!host.empty()) {
        request += host;
        request += '\0';
    }
    return request;
}

std::string Socks5Request(const std::string& host, std::uint16_t port) {
    std::string request;
    request += static_cast<char>(kVersion5);
    request += static_cast<char>(kConnect);
    request += '\0';
    request += static_cast<char>(kAddrDomain);
    // The length travels in one byte, hence the limit of 255; a longer host would be announced
    // with a wrong length.
    request += static_cast<char>(host.size());
    request += host;
    AppendPort(request, port);
    return request;
}

std::string Socks5Credentials(const std::string& usercode, const std::string& password) {
    std::string request;
    // This exchange has its own version number, 1 rather than 5.
    request += static_cast<char>(kAuthVersion);
    request += static_cast<char>(usercode.size());
    request += usercode;
    request += static_cast<char>(password.size());
    request += password;
    return request;
}

}  // namespace netsocks
