// NTLM authentication messages (version 1 responses): the negotiate message
// (type 1), the reading of the server's challenge (type 2) and the
// authenticate message (type 3). The messages travel in Base64.
#pragma once

#include "cdnet/netdes.h"

#include <array>
#include <cstdint>
#include <span>
#include <string>
#include <string_view>

using TNtlmChallenge = std::array<std::uint8_t, 8>;
using TNtlmResponse = std::array<std::uint8_t, 24>;

// What a challenge message says. The names are the message's bytes, each
// taken as one wide character (a UTF-16 name therefore arrives with a
// character 0 after each letter).
struct TNTLM_Msg2_Info {
    bool Valid = false;  // false for an empty text or a malformed message
    std::wstring TargetName;
    std::wstring DomainName;  // target information entry 2
    std::wstring ServerName;  // target information entry 1
    TNtlmChallenge Challenge{};
};

// The Base64 type-1 message. Host and domain go in upper case; both empty
// give the 32-byte message with flags 0x8207. A host or domain longer than
// 65535 bytes raises ENetException (a field's length has 16 bits).
std::string NtlmNegotiateMessage(const std::string& host, const std::string& domain);

// Reads a Base64 type-2 message. An empty text, or a message too short to
// hold the challenge or whose target name or target information lies outside
// it, gives a record with Valid false and everything else empty. A message
// that ends after the challenge (no target information) is valid, as is one
// whose target name follows the challenge at once (the short header of 32
// bytes, without context and target information).
TNTLM_Msg2_Info NtlmReadChallenge(const std::string& base64);

// The Base64 type-3 message with the LAN Manager and NT responses to
// `challenge`. Domain, user and host are sent as given, widened to 16 bits;
// one that is longer than 65535 bytes widened raises ENetException.
std::string NtlmAuthenticateMessage(const std::string& domain, const std::string& host,
                                    const std::string& user, const std::string& password,
                                    const TNtlmChallenge& challenge);

// The LAN Manager response: from the password upper-cased (ASCII letters
// only) and cut or zero-padded to 14 bytes.
TNtlmResponse LmResponse(const std::string& password, const TNtlmChallenge& challenge);
// The NT response: from the MD4 digest of the widened password.
TNtlmResponse NtResponse(const std::string& password, const TNtlmChallenge& challenge);

// DES-encrypts `data` under a 56-bit key spread over 8 bytes, 7 bits each in
// the upper bits.
TDesBlock DesWithShortKey(std::span<const std::uint8_t, 7> key, const TDesBlock& data);

// Each byte followed by a zero byte (UTF-16 little-endian for 7-bit text).
std::string WidenAscii(std::string_view text);
