/*
 * Composes and parses flat byte strings: a fixed header of little-endian numbers and security
 * buffers, followed by the payload the buffers point into. Header makes the zero-filled front, the
 * Put helpers write into it, and the payload is appended in exactly the order in which the offsets
 * were computed, with Base64 as the last step. The 8 challenge bytes read by NtlmReadChallenge go
 * into NtlmAuthenticateMessage, where LmResponse and NtResponse each turn the password into a
 * 21-byte hash for ResponseFromHash. No state is kept between calls.
 */
#include "cdnet/netntlmmsgs.h"

#include "cdnet/netmd4.h"
#include "cdnet/netmimeutils.h"

#include <algorithm>

namespace {

constexpr char kSignature[8] = {'N', 'T', 'L', 'M', 'S', 'S', 'P', '\0'};
constexpr std::uint32_t kNegotiateFlags = 0x8207;  // Unicode, OEM, request target, NTLM, always sign
constexpr std::uint32_t kDomainSupplied = 0x1000;
constexpr std::uint32_t kWorkstationSupplied = 0x2000;
constexpr std::uint32_t kAuthenticateFlags = 0x8205;  // Unicode, request target, NTLM, always sign
constexpr std::size_t kNegotiateHeader = 32;
constexpr std::size_t kAuthenticateHeader = 64;
constexpr std::size_t kChallengeEnd = 32;     // signature, type, target name, flags, challenge
constexpr std::size_t kChallengeHeader = 48;  // ... context and target information too
constexpr TDesBlock kLmMagic = {'K', 'G', 'S', '!', '@', '#', '$', '%'};

// Writes the low byte first and in place, so the message must already reach past at + 1; 0x8207
// becomes the bytes 07 82.
void Put16(std::string& message, std::size_t at, std::size_t value) {
    message[at] = static_cast<char>(value & 0xFF);
    message[at + 1] = static_cast<char>((value >> 8) & 0xFF);
}

void Put32(std::string& message, std::size_t at, std::size_t value) {
    Put16(message, at, value & 0xFFFF);
    Put16(message, at + 2, (value >> 16) & 0xFFFF);
}

// A security buffer: length, the same length again, offset. Its length field
// has 16 bits: a longer field cannot be sent.
void PutBuffer(std::string& message, std::size_t at, std::size_t length, std::size_t offset) {
    // Checked before any byte of the buffer is written. Put16 keeps only the low 16 bits, so a
    // length of 65536 would otherwise be announced as 0.
    if (length > 0xFFFF)
        throw ENetException("An NTLM message field of " + std::to_string(length) +
                            " bytes is longer than the 65535 bytes its length can say.");
    Put16(message, at, length);
    Put16(message, at + 2, length);
    Put32(message, at + 4, offset);
}

std::uint32_t Get16(std::string_view message, std::size_t at) {
    // The casts keep a byte of 0x80 or more from being sign-extended where char is signed. There
    // is no bounds check here: the caller must know that at + 1 lies inside the message.
    return static_cast<std::uint8_t>(message[at]) | (static_cast<std::uint8_t>(message[at + 1]) << 8);
}

std::uint32_t Get32(std::string_view message, std::size_t at) {
    return Get16(message, at) | (Get16(message, at + 2) << 16);
}

std::string Header(std::size_t size, std::uint32_t type) {
    std::string message(size, '\0');
    // The signature includes its closing zero and so fills bytes 0 to 7, which puts the type at
    // offset 8.
    std::copy(std::begin(kSignature), std::end(kSignature), message.begin());
    Put32(message, 8, type);
    return message;
}

// Changes only a to z and keeps the length, so offsets computed from the original text still hold
// for the upper-cased one.
std::string UpperAscii(std::string text) {
    for (char& ch : text)
        if (ch >= 'a' && ch <= 'z') ch = static_cast<char>(ch - 'a' + 'A');
    return text;
}

std::wstring WidenBytes(std::string_view bytes) {
    std::wstring text;
    for (char ch : bytes) text += static_cast<wchar_t>(static_cast<std::uint8_t>(ch));
    return text;
}

// Whether the `length` bytes at `offset` lie within a message of `size` bytes.
// An empty field points nowhere and always fits.
bool FieldFits(std::uint64_t offset, std::uint64_t length, std::size_t size) {
    // The 64-bit parameters keep the sum from wrapping: offset 0xFFFFFFFF with length 2 would come
    // out as 1 in 32 bits and seem to fit.
    return length == 0 || offset + length <= size;
}

// The three DES blocks of a response: the 21-byte hash, as three 7-byte keys,
// each encrypting the challenge.
TNtlmResponse ResponseFromHash(const std::array<std::uint8_t, 21>& hash, const TNtlmChallenge& challenge) {
    TNtlmResponse response;
    // Keys start at hash bytes 0, 7 and 14, results at response bytes 0, 8 and 16. Both callers
    // fill 16 hash bytes, so the third key is bytes 14 and 15 followed by five zeros.
    for (int i = 0; i < 3; ++i) {
        const TDesBlock block = DesWithShortKey(std::span<const std::uint8_t, 7>(hash.data() + 7 * i, 7), challenge);
        std::copy(block.begin(), block.end(), response.begin() + 8 * i);
    }
    return response;
}

}  // namespace

std::string NtlmNegotiateMessage(const std::string& host, const std::string& domain) {
    std::string message = Header(kNegotiateHeader, 1);
    std::uint32_t flags = kNegotiateFlags;
    if (!host.empty()) flags |= kWorkstationSupplied;
    if (!domain.empty()) flags |= kDomainSupplied;
    Put32(message, 12, flags);
    // The host comes first in the payload, so the domain's offset depends on the host's length.
    // Host "PC1" and domain "CORP" give the host offset 32, the domain offset 35 and a message of
    // 39 bytes.
    PutBuffer(message, 16, domain.size(), domain.empty() ? 0 : kNegotiateHeader + host.size());
    PutBuffer(message, 24, host.size(), host.empty() ? 0 : kNegotiateHeader);
    message += UpperAscii(host) + UpperAscii(domain);
    return EncodeBase64(message);
}

TNTLM_Msg2_Info NtlmReadChallenge(const std::string& base64) {
    TNTLM_Msg2_Info info;
    if (base64.empty()) return info;
    const std::string message = DecodeBase64(base64);

    // Every field is checked against the message before it is read; a field
    // that lies outside makes the whole message invalid.
    if (message.size() < kChallengeEnd) return {};
    const std::uint32_t targetLength = Get16(message, 12);
    const std::uint32_t targetOffset = Get32(message, 16);
    if (!FieldFits(targetOffset, targetLength, message.size())) return {};
    // The length test also guards substr: the offset of an empty field was not checked, and one
    // past the end would make substr throw.
    if (targetLength > 0) info.TargetName = WidenBytes(std::string_view(message).substr(targetOffset, targetLength));
    std::copy(message.begin() + 24, message.begin() + 32, info.Challenge.begin());

    // The target information, when the header goes on to hold it (a message
    // whose target name starts right after the challenge has the short
    // header): entries of identifier, length and value, up to an entry of
    // both 0 or the end of the block.
    if (message.size() >= kChallengeHeader && (targetLength == 0 || targetOffset >= kChallengeHeader)) {
        const std::uint32_t infoLength = Get16(message, 40);
        const std::uint32_t infoOffset = Get32(message, 44);
        if (!FieldFits(infoOffset, infoLength, message.size())) return {};
        const std::string_view block = infoLength == 0 ? std::string_view()
                                                       : std::string_view(message).substr(infoOffset, infoLength);
        std::size_t at = 0;
        while (at < block.size()) {
            // The loop condition keeps at below the block size, so this unsigned subtraction
            // cannot wrap. Four bytes are the identifier and length that every entry starts with.
            if (block.size() - at < 4) return {};
            const std::uint32_t id = Get16(block, at);
            const std::uint32_t length = Get16(block, at + 2);
            if (id == 0 && length == 0) break;
            // Comparing the length with what remains after the entry header avoids reading a value
            // past the block. Returning a fresh record also drops names already stored from
            // earlier entries.
            if (block.size() - at - 4 < length) return {};
            const std::string_view value = block.substr(at + 4, length);
            // Other identifiers are stepped over, and a repeated one replaces the name found
            // before.
            if (id == 1) info.ServerName = WidenBytes(value);
            else if (id == 2) info.DomainName = WidenBytes(value);
            // An entry with an 8-byte value moves on by 12.
            at += 4 + length;
        }
    }
    // Set only after every check has passed, so a caller that sees Valid can use the challenge.
    info.Valid = true;
    return info;
}

std::string NtlmAuthenticateMessage(const std::string& domain, const std::string& host,
                                    const std::string& user, const std::string& password,
                                    const TNtlmChallenge& challenge) {
    // Widening comes first because the buffers count bytes, not characters.
    const std::string wideDomain = WidenAscii(domain);
    const std::string wideUser = WidenAscii(user);
    const std::string wideHost = WidenAscii(host);
    const TNtlmResponse lm = LmResponse(password, challenge);
    const TNtlmResponse nt = NtResponse(password, challenge);

    std::string message = Header(kAuthenticateHeader, 3);
    // Each offset is the previous one plus that field's size. Domain "AB", user "joe" and host
    // "PC" give 64, 68 and 74, then 78 and 102 for the two responses, 126 bytes in all. Changing
    // the order here means changing the appends below too.
    const std::size_t domainOffset = kAuthenticateHeader;
    const std::size_t userOffset = domainOffset + wideDomain.size();
    const std::size_t hostOffset = userOffset + wideUser.size();
    const std::size_t lmOffset = hostOffset + wideHost.size();
    const std::size_t ntOffset = lmOffset + lm.size();
    PutBuffer(message, 12, lm.size(), lmOffset);
    PutBuffer(message, 20, nt.size(), ntOffset);
    PutBuffer(message, 28, wideDomain.size(), domainOffset);
    PutBuffer(message, 36, wideUser.size(), userOffset);
    PutBuffer(message, 44, wideHost.size(), hostOffset);
    PutBuffer(message, 52, 0, 0);
    Put32(message, 60, kAuthenticateFlags);
    message += wideDomain + wideUser + wideHost;
    message.append(lm.begin(), lm.end());
    message.append(nt.begin(), nt.end());
    return EncodeBase64(message);
}

TNtlmResponse LmResponse(const std::string& password, const TNtlmChallenge& challenge) {
    std::array<std::uint8_t, 14> key{};
    // A shorter password is taken whole, and the zeros already in the key serve as its padding.
    const std::string upper = UpperAscii(password.substr(0, key.size()));
    std::copy(upper.begin(), upper.end(), key.begin());

    std::array<std::uint8_t, 21> hash{};
    // Each 7-byte half of the key encrypts the same constant. The two results fill hash bytes 0 to
    // 15, and the last five stay zero.
    const TDesBlock first = DesWithShortKey(std::span<const std::uint8_t, 7>(key.data(), 7), kLmMagic);
    const TDesBlock second = DesWithShortKey(std::span<const std::uint8_t, 7>(key.data() + 7, 7), kLmMagic);
    std::copy(first.begin(), first.end(), hash.begin());
    std::copy(second.begin(), second.end(), hash.begin() + 8);
    return ResponseFromHash(hash, challenge);
}

TNtlmResponse NtResponse(const std::string& password, const TNtlmChallenge& challenge) {
    std::array<std::uint8_t, 21> hash{};
    // The case of the password counts here, unlike in LmResponse. The 16-byte digest leaves the
    // last five hash bytes zero.
    const TMD4Digest digest = Md4Digest(WidenAscii(password));
    std::copy(digest.begin(), digest.end(), hash.begin());
    return ResponseFromHash(hash, challenge);
}

TDesBlock DesWithShortKey(std::span<const std::uint8_t, 7> key, const TDesBlock& data) {
    TDesBlock spread;
    // Cuts the 56 key bits into eight groups of seven, leaving bit 0, the parity position that DES
    // does not use, at zero. Byte i joins the low i bits of key[i - 1] to the top 7 - i bits of
    // key[i]: key bytes FF 00 give FE, then 80.
    spread[0] = key[0] & 0xFE;
    for (int i = 1; i < 7; ++i)
        spread[i] = static_cast<std::uint8_t>(((key[i - 1] << (8 - i)) | (key[i] >> i)) & 0xFE);
    spread[7] = static_cast<std::uint8_t>((key[6] << 1) & 0xFE);
    TDesBlock output;
    DesBlock(data, output, spread, true);
    return output;
}

std::string WidenAscii(std::string_view text) {
    std::string wide;
    wide.reserve(text.size() * 2);
    for (char ch : text) {
        wide += ch;
        wide += '\0';
    }
    return wide;
}
