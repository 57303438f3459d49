// What the HTTP client reads of a reply that asks for more: a Location value
// resolved against a current target (directly and through a proxy), and the
// challenges of 401 and 407 replies searched for a scheme and, for NTLM,
// decoded. Checks: a value naming its protocol replaces host, port and
// protocol, and the port to connect to is never empty; a value beginning "/"
// is the new path as it stands (directly) or ends the new absolute URL
// (through a proxy); through a proxy the request path is the Location; a
// relative value keeps the current directory; the directory of a text is a
// prefix of it ending in "/" or ":"; a found challenge begins with its
// scheme in some case, and none after it does.
#include "cdnet/nethttpreply.h"
#include "cdnet/netntlmmsgs.h"
#include "tests/fuzz/fuzz_check.h"

#include <cctype>
#include <string>
#include <vector>

namespace {

bool StartsWithNoCase(std::string_view text, std::string_view prefix) {
    if (text.size() < prefix.size()) return false;
    for (std::size_t i = 0; i < prefix.size(); ++i)
        if (std::tolower(static_cast<unsigned char>(text[i])) != std::tolower(static_cast<unsigned char>(prefix[i])))
            return false;
    return true;
}

void CheckChallenges(const std::vector<std::string>& challenges, std::string_view scheme) {
    const int found = HttpFindChallenge(challenges, scheme);
    FUZZ_CHECK(found >= -1 && found < static_cast<int>(challenges.size()), "index %d", found);
    for (int i = found + 1; i < static_cast<int>(challenges.size()); ++i)
        FUZZ_CHECK(!StartsWithNoCase(challenges[static_cast<std::size_t>(i)], scheme), "a later match at %d", i);
    if (found < 0) return;
    FUZZ_CHECK(StartsWithNoCase(challenges[static_cast<std::size_t>(found)], scheme), "no match at %d", found);
    if (scheme == "NTLM") {
        const std::string data = HttpNtlmChallengeData(challenges[static_cast<std::size_t>(found)]);
        FUZZ_CHECK(data.size() <= 1000, "%zu bytes of challenge data", data.size());
        (void)NtlmReadChallenge(data);
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    fuzz::Bytes bytes(data, size);
    THttpTarget current;
    current.Protocol = "http";
    current.UrlHost = bytes.Text(64);
    current.UrlPort = bytes.Text(8);
    current.TargetPort = current.UrlPort.empty() ? "80" : current.UrlPort;
    current.Path = bytes.Text(256);
    const std::string value(bytes.Text(4096));
    std::vector<std::string> challenges;
    while (bytes.Left() > 0 && challenges.size() < 8) challenges.push_back(bytes.Text(2048));

    const std::string directory = UrlDirectory(current.Path);
    FUZZ_CHECK(current.Path.compare(0, directory.size(), directory) == 0, "not a prefix");
    FUZZ_CHECK(directory.empty() || directory.back() == '/' || directory.back() == ':', "ends otherwise");

    const bool named = value.find("://") != std::string::npos && value.find("://") > 0 &&
                       value.find_first_not_of("abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789+-.") ==
                           value.find("://");
    for (bool viaProxy : {false, true}) {
        const THttpTarget target = HttpRelocationTarget(value, viaProxy, current);
        FUZZ_CHECK(!target.TargetPort.empty(), "no port to connect to");
        FUZZ_CHECK(!target.Path.empty() || (viaProxy && value.empty() && directory.empty()), "empty path");
        if (viaProxy) FUZZ_CHECK(target.Path == target.Location, "proxy path is not the Location");
        if (named) {
            FUZZ_CHECK(target.Location.compare(0, target.Protocol.size() + 3, target.Protocol + "://") == 0,
                       "Location without its protocol");
        } else {
            FUZZ_CHECK(target.UrlHost == current.UrlHost && target.TargetPort == current.TargetPort,
                       "a relative value changed the server");
            FUZZ_CHECK(target.Location.size() >= value.size() &&
                           target.Location.compare(target.Location.size() - value.size(), value.size(), value) == 0,
                       "Location does not end with the value");
            if (!viaProxy && !value.empty() && value[0] == '/') FUZZ_CHECK(target.Path == value, "path changed");
            if (!viaProxy && (value.empty() || value[0] != '/'))
                FUZZ_CHECK(target.Path == ((directory + value).empty() ? "/" : directory + value), "relative path");
        }
    }
    CheckChallenges(challenges, "NTLM");
    CheckChallenges(challenges, "Basic");
    return 0;
}
