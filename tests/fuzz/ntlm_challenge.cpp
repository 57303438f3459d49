// The NTLM messages: the challenge (type 2) reader, and the lengths the
// negotiate and authenticate writers declare. Checks: on any bytes, a
// message read as valid has the challenge of bytes 24 to 31 and names no
// longer than the message, and one read as invalid carries nothing; a
// challenge put together here from fuzzed names (as a server writes it)
// reads back with the same challenge and names; every length the writers
// declare is the length of the field it describes, or the writer refuses
// the field with ENetException.
#include "cdnet/netmimeutils.h"
#include "cdnet/netntlmmsgs.h"
#include "tests/fuzz/fuzz_check.h"

#include <algorithm>

namespace {

void Put16(std::string& m, std::size_t at, std::size_t v) {
    m[at] = char(v & 0xFF);
    m[at + 1] = char((v >> 8) & 0xFF);
}

void Put32(std::string& m, std::size_t at, std::size_t v) {
    Put16(m, at, v & 0xFFFF);
    Put16(m, at + 2, v >> 16);
}

std::size_t Get16(const std::string& m, std::size_t at) {
    return static_cast<std::uint8_t>(m[at]) | (std::size_t(static_cast<std::uint8_t>(m[at + 1])) << 8);
}

std::wstring Wide(std::string_view bytes) {
    std::wstring text;
    for (char ch : bytes) text += wchar_t(static_cast<unsigned char>(ch));
    return text;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    fuzz::Bytes bytes(data, size);
    // Mostly the reader on any bytes or on built challenges; now and then
    // the writers (their long names take time).
    const int mode = bytes.Range(0, 7) == 7 ? 2 : bytes.Range(0, 1);
    if (mode == 2) {
        // Names of up to 70000 bytes, beyond what a 16-bit length says.
        const std::string host(std::size_t(bytes.Range(0, 70000)), 'h');
        const std::string domain(std::size_t(bytes.Range(0, 70000)), 'd');
        const std::string user(std::size_t(bytes.Range(0, 40000)), 'u');
        try {
            const std::string negotiate = DecodeBase64(NtlmNegotiateMessage(host, domain));
            FUZZ_CHECK(negotiate.size() == 32 + host.size() + domain.size());
            FUZZ_CHECK(Get16(negotiate, 16) == domain.size() && Get16(negotiate, 24) == host.size());
        } catch (const ENetException&) {
            FUZZ_CHECK(host.size() > 0xFFFF || domain.size() > 0xFFFF, "a negotiate message refused");
        }
        try {
            const std::string message = DecodeBase64(NtlmAuthenticateMessage(domain, host, user, "pw", {}));
            FUZZ_CHECK(message.size() == 64 + 48 + 2 * (domain.size() + host.size() + user.size()));
            FUZZ_CHECK(Get16(message, 28) == 2 * domain.size() && Get16(message, 36) == 2 * user.size() &&
                       Get16(message, 44) == 2 * host.size());
        } catch (const ENetException&) {
            FUZZ_CHECK(std::max({host.size(), domain.size(), user.size()}) > 0x7FFF,
                       "an authenticate message refused");
        }
        return 0;
    }
    if (mode == 1) {
        const std::string message(bytes.Rest());
        const TNTLM_Msg2_Info info = NtlmReadChallenge(EncodeBase64(message));
        if (!info.Valid) {
            FUZZ_CHECK(info.TargetName.empty() && info.DomainName.empty() && info.ServerName.empty());
            FUZZ_CHECK(std::all_of(info.Challenge.begin(), info.Challenge.end(), [](auto b) { return b == 0; }));
            return 0;
        }
        FUZZ_CHECK(message.size() >= 32);
        FUZZ_CHECK(std::equal(info.Challenge.begin(), info.Challenge.end(), message.begin() + 24,
                              [](std::uint8_t a, char b) { return a == static_cast<std::uint8_t>(b); }));
        for (const std::wstring* name : {&info.TargetName, &info.DomainName, &info.ServerName})
            FUZZ_CHECK(name->size() <= message.size());
        return 0;
    }

    const std::string target = bytes.Text(300), server = bytes.Text(300), domain = bytes.Text(300);
    TNtlmChallenge challenge;
    for (auto& b : challenge) b = bytes.Byte();
    const bool withInfo = bytes.Flag();
    std::string info;
    if (withInfo) {
        for (auto [id, value] : {std::pair{2, domain}, std::pair{1, server}}) {
            std::string entry(4, '\0');
            Put16(entry, 0, std::size_t(id));
            Put16(entry, 2, value.size());
            info += entry + value;
        }
        info += std::string(4, '\0');
    }
    std::string message(withInfo ? 48 : 32, '\0');
    std::copy_n("NTLMSSP", 8, message.begin());
    Put32(message, 8, 2);
    Put16(message, 12, target.size());
    Put16(message, 14, target.size());
    Put32(message, 16, message.size());
    std::copy(challenge.begin(), challenge.end(), message.begin() + 24);
    if (withInfo) {
        Put16(message, 40, info.size());
        Put16(message, 42, info.size());
        Put32(message, 44, message.size() + target.size());
    }
    message += target + info;
    const TNTLM_Msg2_Info read = NtlmReadChallenge(EncodeBase64(message));
    FUZZ_CHECK(read.Valid);
    FUZZ_CHECK(read.Challenge == challenge);
    FUZZ_CHECK(read.TargetName == Wide(target));
    FUZZ_CHECK(read.ServerName == (withInfo ? Wide(server) : L""));
    FUZZ_CHECK(read.DomainName == (withInfo ? Wide(domain) : L""));
    return 0;
}
