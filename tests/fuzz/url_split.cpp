// URL splitting. Checks: on any text, the user, host and port never hold a
// "/", "?" or "#" (the text after them never names the server), the port
// holds no ":" and a bracketed host keeps its colons; a URL put together
// from clean parts (fuzzed) splits back into the same parts.
#include "cdnet/neturl.h"
#include "tests/fuzz/fuzz_check.h"

namespace {

// Text of the fuzzer's bytes with the characters of except left out.
std::string Clean(fuzz::Bytes& bytes, std::size_t max, std::string_view except) {
    std::string text;
    for (char ch : bytes.Text(max))
        if (static_cast<unsigned char>(ch) > ' ' && except.find(ch) == std::string_view::npos) text += ch;
    return text;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    fuzz::Bytes bytes(data, size);
    if (bytes.Flag()) {
        const std::string url(bytes.Rest());
        std::string proto, user, pass, host, port, path = "/base/page";
        SplitUrl(url, proto, user, pass, host, port, path);
        for (const std::string* part : {&user, &host, &port})
            FUZZ_CHECK(part->find_first_of("/?#") == std::string::npos, "\"%s\" split into \"%s\"", url.c_str(),
                       part->c_str());
        FUZZ_CHECK(port.find(':') == std::string::npos, "\"%s\" gave port \"%s\"", url.c_str(), port.c_str());
        FUZZ_CHECK(host.find('@') == std::string::npos, "\"%s\" gave host \"%s\"", url.c_str(), host.c_str());
        return 0;
    }

    std::string scheme;
    for (char ch : Clean(bytes, 8, ""))
        if ((ch >= 'a' && ch <= 'z') || (ch >= '0' && ch <= '9') || ch == '+' || ch == '-' || ch == '.')
            scheme += ch;
    if (scheme.empty()) scheme = "http";
    const std::string user = Clean(bytes, 16, ":@/?#[]");
    const std::string pass = user.empty() ? "" : Clean(bytes, 16, "@/?#");
    std::string host;
    if (bytes.Flag()) {
        for (char ch : Clean(bytes, 24, ""))
            if (std::string_view("0123456789abcdefABCDEF:.").find(ch) != std::string_view::npos) host += ch;
        host = "[" + host + "]";
    } else {
        host = Clean(bytes, 32, ":@/?#[]");
    }
    std::string port;
    for (char ch : Clean(bytes, 6, ""))
        if (ch >= '0' && ch <= '9') port += ch;
    std::string path = Clean(bytes, 64, "");
    if (!path.empty() && path[0] != '/' && path[0] != '?' && path[0] != '#') path = "/" + path;

    std::string url = scheme + "://";
    if (!user.empty()) url += user + (pass.empty() ? "" : ":" + pass) + "@";
    url += host;
    if (!port.empty()) url += ":" + port;
    url += path;

    std::string gotProto, gotUser, gotPass, gotHost, gotPort, gotPath;
    SplitUrl(url, gotProto, gotUser, gotPass, gotHost, gotPort, gotPath);
    FUZZ_CHECK(gotProto == scheme && gotUser == user && gotPass == pass && gotHost == host && gotPort == port &&
                   gotPath == path,
               "\"%s\": \"%s\" \"%s\" \"%s\" \"%s\" \"%s\" \"%s\"", url.c_str(), gotProto.c_str(), gotUser.c_str(),
               gotPass.c_str(), gotHost.c_str(), gotPort.c_str(), gotPath.c_str());
    return 0;
}
