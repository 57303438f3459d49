// What a mail server sends, read as the mail client reads it: socket bytes
// arrive in chunks of the fuzzer's sizes into the receive buffer, lines come
// out at carriage return and line feed, and each line is read for its status,
// for the mechanisms of an EHLO reply, as a challenge, and as an address.
// Checks: the buffer never holds more than its size and gives exactly the
// lines a plain split of the bytes gives, up to the point where a line no
// longer fits (the client then ends the connection); a status is never 0 and
// stays within 16 bits either way; the mechanism list stays within its bound
// and holds distinct names without blanks; a challenge answer is the user,
// a blank and the digest's hexadecimal digits; an address split takes its
// parts from the text.
#include "cdnet/netmimeutils.h"
#include "cdnet/smtptext.h"
#include "tests/fuzz/fuzz_check.h"

#include <algorithm>
#include <vector>

namespace {

using namespace smtptext;

void CheckLine(const std::string& line, std::vector<std::string>& mechanisms) {
    const TReplyStatus status = ReadReplyStatus(line);
    FUZZ_CHECK(status.code != 0 && status.code >= -65535 && status.code <= 65535, "status %d", status.code);
    FUZZ_CHECK(!status.more || line.find('-') != std::string::npos, "more without a dash");

    AddAuthMechanisms(line, mechanisms);
    FUZZ_CHECK(mechanisms.size() <= MaxAuthMechanisms, "%zu mechanisms", mechanisms.size());
    for (std::size_t i = 0; i < mechanisms.size(); ++i) {
        const std::string& name = mechanisms[i];
        FUZZ_CHECK(!name.empty() && name.find_first_of(" \t=") == std::string::npos, "mechanism \"%s\"",
                   name.c_str());
        FUZZ_CHECK(std::find(mechanisms.begin() + static_cast<std::ptrdiff_t>(i) + 1, mechanisms.end(), name) ==
                       mechanisms.end(),
                   "mechanism \"%s\" twice", name.c_str());
    }

    std::string challenge;
    const bool read = ReadChallenge(line, challenge);
    FUZZ_CHECK(read == (line.size() > 4), "challenge of a %zu-byte reply", line.size());
    if (read) {
        const std::string md5 = DecodeBase64(CramMd5Answer("user", "password", challenge));
        const std::string sha1 = DecodeBase64(CramSha1Answer("user", std::string(100, 'p'), challenge));
        FUZZ_CHECK(md5.size() == 5 + 32 && md5.compare(0, 5, "user ") == 0, "CRAM-MD5 answer \"%s\"", md5.c_str());
        FUZZ_CHECK(sha1.size() == 5 + 40 && sha1.compare(0, 5, "user ") == 0, "CRAM-SHA1 answer \"%s\"",
                   sha1.c_str());
    }

    std::string name, address;
    SplitAddress(line, name, address);
    FUZZ_CHECK(name.size() + address.size() <= line.size(), "address parts longer than the text");
    for (const std::string& entry : SplitAddressList(line))
        FUZZ_CHECK(!entry.empty() && entry.size() <= line.size(), "address list entry");
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    fuzz::Bytes in(data, size);
    const int chunk = in.Range(1, 5000);
    const std::string bytes(in.Rest());

    // The lines a plain split gives, and how many bytes they take.
    std::vector<std::string> expected;
    std::size_t start = 0;
    for (std::size_t end; (end = bytes.find("\r\n", start)) != std::string::npos; start = end + 2)
        expected.push_back(bytes.substr(start, end - start));

    TReplyBuffer buffer;
    std::vector<std::string> lines;
    std::vector<std::string> mechanisms;
    std::size_t at = 0;
    bool overflowed = false;
    while (at < bytes.size() && !overflowed) {
        const std::size_t count = std::min<std::size_t>(static_cast<std::size_t>(chunk), buffer.Room());
        const std::size_t taken = buffer.Append(bytes.data() + at, std::min(count, bytes.size() - at));
        FUZZ_CHECK(taken > 0, "no room in the buffer with %zu bytes held", buffer.Count());
        at += taken;
        FUZZ_CHECK(buffer.Count() <= ReceiveBufferSize, "%zu bytes held", buffer.Count());
        std::string line;
        while (buffer.NextLine(line)) {
            FUZZ_CHECK(line.find("\r\n") == std::string::npos, "a line end inside a line");
            lines.push_back(line);
            CheckLine(line, mechanisms);
        }
        overflowed = buffer.Overflowed();
    }
    FUZZ_CHECK(lines.size() <= expected.size(), "%zu lines, %zu expected", lines.size(), expected.size());
    for (std::size_t i = 0; i < lines.size(); ++i) FUZZ_CHECK(lines[i] == expected[i], "line %zu differs", i);
    if (overflowed) {
        // Only a line that cannot fit stops the reading.
        FUZZ_CHECK(lines.size() < expected.size() ? expected[lines.size()].size() + 2 > ReceiveBufferSize : true,
                   "stopped at a line that fits");
    } else {
        FUZZ_CHECK(lines.size() == expected.size(), "%zu lines of %zu", lines.size(), expected.size());
    }
    return 0;
}
