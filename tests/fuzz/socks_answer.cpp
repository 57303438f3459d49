// The SOCKS proxy's answers to a connect request (bytes off the network)
// and the requests the client sends. Checks: no answer byte past the count
// given is read (each prefix is read from a buffer of exactly that size);
// a result other than incomplete stays the same for every longer prefix; a
// granted answer takes at most the bytes given and at most the longest
// SOCKS 5 answer, and its bound port is the two bytes that end it; a failure
// carries a code from 20001 to 20016 and a text; once the longest answer's
// bytes are there (8 for SOCKS 4) the answer is never incomplete, so the
// client never waits for bytes it has no room for. Requests: each field sits
// at its place behind its length byte.
#include "cdnet/netsocks.h"
#include "tests/fuzz/fuzz_check.h"

#include <memory>
#include <vector>

namespace {

netsocks::TAnswer ReadPrefix(bool socks4, const std::string& bytes, int count) {
    // A buffer of exactly count bytes: a read past it is a heap overflow.
    std::unique_ptr<std::uint8_t[]> copy(new std::uint8_t[static_cast<std::size_t>(count) + (count == 0)]);
    std::memcpy(copy.get(), bytes.data(), static_cast<std::size_t>(count));
    return socks4 ? netsocks::ReadSocks4Answer(copy.get(), count) : netsocks::ReadSocks5Answer(copy.get(), count);
}

void CheckAnswers(bool socks4, const std::string& bytes) {
    using netsocks::TAnswerStatus;
    const int longest = socks4 ? netsocks::Socks4AnswerLength : netsocks::Socks5AnswerMaxLength;
    const int size = static_cast<int>(std::min<std::size_t>(bytes.size(), 600));
    bool decided = false;
    netsocks::TAnswer first;
    for (int count = 0; count <= size; ++count) {
        const netsocks::TAnswer answer = ReadPrefix(socks4, bytes, count);
        if (count >= longest)
            FUZZ_CHECK(answer.status != TAnswerStatus::Incomplete, "incomplete with %d bytes", count);
        if (answer.status == TAnswerStatus::Granted) {
            FUZZ_CHECK(answer.length > 0 && answer.length <= count && answer.length <= longest,
                       "granted length %d of %d bytes", answer.length, count);
            if (!socks4) {
                const auto* b = reinterpret_cast<const std::uint8_t*>(bytes.data());
                FUZZ_CHECK(answer.boundPort == ((b[answer.length - 2] << 8) | b[answer.length - 1]),
                           "bound port %u", answer.boundPort);
                FUZZ_CHECK(answer.boundAddr.size() <= 255, "bound address of %zu bytes", answer.boundAddr.size());
            }
        }
        if (answer.status == TAnswerStatus::Failed)
            FUZZ_CHECK(answer.error >= 20001 && answer.error <= 20016 && !answer.text.empty(), "error %d \"%s\"",
                       answer.error, answer.text.c_str());
        if (decided) {
            FUZZ_CHECK(answer.status == first.status && answer.error == first.error &&
                           answer.length == first.length && answer.boundAddr == first.boundAddr &&
                           answer.boundPort == first.boundPort,
                       "the answer changed at %d bytes", count);
        } else if (answer.status != TAnswerStatus::Incomplete) {
            decided = true;
            first = answer;
        }
    }
}

void CheckRequests(fuzz::Bytes& in) {
    const std::string host = in.Text(255);
    const std::string user = in.Text(255);
    const std::string password = in.Text(255);
    const std::uint16_t port = in.Word();
    const std::uint32_t address = in.Long();

    const std::string five = netsocks::Socks5Request(host, port);
    FUZZ_CHECK(five.size() == host.size() + 7, "SOCKS 5 request of %zu bytes", five.size());
    FUZZ_CHECK(five.compare(0, 4, "\x05\x01\x00\x03", 4) == 0 && static_cast<std::uint8_t>(five[4]) == host.size() &&
                   five.compare(5, host.size(), host) == 0,
               "SOCKS 5 request head");
    FUZZ_CHECK(static_cast<std::uint8_t>(five[5 + host.size()]) == port >> 8 &&
                   static_cast<std::uint8_t>(five[6 + host.size()]) == (port & 0xFF),
               "SOCKS 5 request port");

    const std::string auth = netsocks::Socks5Credentials(user, password);
    FUZZ_CHECK(auth.size() == user.size() + password.size() + 3 && auth[0] == 1 &&
                   static_cast<std::uint8_t>(auth[1]) == user.size() && auth.compare(2, user.size(), user) == 0 &&
                   static_cast<std::uint8_t>(auth[2 + user.size()]) == password.size() &&
                   auth.compare(3 + user.size(), password.size(), password) == 0,
               "credentials layout");

    const std::string four = netsocks::Socks4Request(port, address, user, host);
    const std::size_t expected = 8 + user.size() + 1 + (host.empty() ? 0 : host.size() + 1);
    FUZZ_CHECK(four.size() == expected, "SOCKS 4 request of %zu bytes, expected %zu", four.size(), expected);
    FUZZ_CHECK(four[0] == 4 && four[1] == 1 && four.compare(8, user.size(), user) == 0 && four[8 + user.size()] == 0,
               "SOCKS 4 request layout");
    if (!host.empty())
        FUZZ_CHECK(four.compare(4, 4, "\x00\x00\x00\x01", 4) == 0 && four.back() == 0, "SOCKS 4A address");
    else
        FUZZ_CHECK(std::memcmp(four.data() + 4, &address, 4) == 0, "SOCKS 4 address");
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    fuzz::Bytes in(data, size);
    switch (in.Range(0, 2)) {
        case 0: CheckAnswers(false, std::string(in.Rest())); break;
        case 1: CheckAnswers(true, std::string(in.Rest())); break;
        default: CheckRequests(in); break;
    }
    return 0;
}
