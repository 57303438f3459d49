// Base64, quoted-printable, encoded words and URL splitting against Python's
// standard library: a few thousand random inputs per operation (fixed seed,
// lengths 0 to 5000), our answers beside the library's. Where the two differ
// on purpose, the cases are left out here and the reason stands beside them.
#include "cdnet/netmimeutils.h"
#include "cdnet/neturl.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <algorithm>
#include <cstdlib>
#include <fstream>
#include <random>
#include <string>
#include <vector>

#include <unistd.h>

#ifndef AE_PYTHON_REFERENCE
#error "AE_PYTHON_REFERENCE names tests/native/python_reference.py"
#endif

namespace {

constexpr int kCases = 2000;

std::string ToHex(std::string_view bytes) {
    static const char digits[] = "0123456789abcdef";
    std::string hex;
    for (unsigned char ch : bytes) {
        hex += digits[ch >> 4];
        hex += digits[ch & 15];
    }
    return hex;
}

std::string FromHex(std::string_view hex) {
    std::string bytes;
    for (std::size_t i = 0; i + 1 < hex.size(); i += 2) bytes += char(std::stoi(std::string(hex.substr(i, 2)), nullptr, 16));
    return bytes;
}

// Lengths 0 to 5000, most of them short.
std::size_t RandomLength(std::mt19937& rng) {
    const std::size_t kind = rng() % 4;
    if (kind == 0) return rng() % 8;
    if (kind == 3) return rng() % 5001;
    return rng() % 200;
}

std::string RandomBytes(std::mt19937& rng, std::size_t length, std::string_view alphabet = {}) {
    std::string text(length, '\0');
    for (char& ch : text) ch = alphabet.empty() ? char(rng() & 0xFF) : alphabet[rng() % alphabet.size()];
    return text;
}

// Python's answers ("-": none) to the operation on each input, in order.
std::vector<std::string> AskPython(const std::string& op, const std::vector<std::string>& inputs) {
    const std::string base = ::testing::TempDir() + "python_reference_" + op + "_" + std::to_string(::getpid());
    {
        std::ofstream out(base + ".in");
        for (const std::string& input : inputs) out << op << ' ' << ToHex(input) << '\n';
    }
    const std::string command = "python3 '" AE_PYTHON_REFERENCE "' '" + base + ".in' '" + base + ".out'";
    EXPECT_EQ(std::system(command.c_str()), 0) << command;
    std::vector<std::string> answers;
    std::ifstream in(base + ".out");
    for (std::string line; std::getline(in, line);) answers.push_back(line == "-" ? "-" : FromHex(line));
    std::remove((base + ".in").c_str());
    std::remove((base + ".out").c_str());
    EXPECT_EQ(answers.size(), inputs.size());
    answers.resize(inputs.size(), "-");
    return answers;
}

TEST(PythonDifferential, Base64EncodesAsTheLibraryDoes) {
    std::mt19937 rng(20);
    std::vector<std::string> inputs;
    for (int i = 0; i < kCases; ++i) inputs.push_back(RandomBytes(rng, RandomLength(rng)));
    const std::vector<std::string> expected = AskPython("base64-encode", inputs);
    for (std::size_t i = 0; i < inputs.size(); ++i)
        ASSERT_EQ(EncodeBase64(inputs[i]), expected[i]) << "input " << i << " of " << inputs[i].size() << " bytes";
}

TEST(PythonDifferential, Base64DecodesWellFormedTextAsTheLibraryDoes) {
    // Well-formed text only, with line breaks between some groups. On other
    // text the two differ on purpose: ours stops at the first group holding a
    // character outside the alphabet (a blank, say) and returns what came
    // before, as a header value ends there; the library with validation
    // refuses the whole text, and without it skips such characters.
    std::mt19937 rng(21);
    std::vector<std::string> inputs;
    for (int i = 0; i < kCases; ++i) {
        const std::string encoded = EncodeBase64(RandomBytes(rng, RandomLength(rng)));
        std::string text;
        for (std::size_t at = 0; at < encoded.size(); at += 4) {
            text += encoded.substr(at, 4);
            if (rng() % 5 == 0) text += "\r\n";
        }
        inputs.push_back(text);
    }
    const std::vector<std::string> expected = AskPython("base64-decode", inputs);
    for (std::size_t i = 0; i < inputs.size(); ++i) {
        ASSERT_NE(expected[i], "-") << "input " << i;
        ASSERT_EQ(DecodeBase64(inputs[i]), expected[i]) << "input " << i;
    }
}

TEST(PythonDifferential, QuotedPrintableDecodesToTheInput) {
    // Our chunks, with and without folding and with blanks special or not;
    // the library decodes what we wrote (soft breaks joined as it joins them).
    std::mt19937 rng(22);
    std::vector<std::string> inputs, encoded;
    for (int i = 0; i < kCases; ++i) {
        const std::string input = RandomBytes(rng, RandomLength(rng));
        const bool fold = rng() % 2;
        const int maxLen = 4 + int(rng() % 73);
        std::string text;
        for (int pos = 1; std::size_t(pos) <= input.size();) {
            text += QuotedPrintableChunk(input, maxLen, {}, false, pos, fold);
            if (fold && std::size_t(pos) <= input.size()) text += "\r\n";  // the soft break ends its line
        }
        inputs.push_back(input);
        encoded.push_back(text);
    }
    const std::vector<std::string> decoded = AskPython("qp-decode", encoded);
    for (std::size_t i = 0; i < inputs.size(); ++i)
        ASSERT_EQ(decoded[i], inputs[i]) << "input " << i << ", encoded \"" << encoded[i].substr(0, 200) << "\"";
}

TEST(PythonDifferential, EncodedWordsDecodeToTheInput) {
    std::mt19937 rng(23);
    static const char* const kCharSets[] = {"iso-8859-1", "utf-8", "windows-1252"};
    std::vector<std::string> inputs, words;
    for (int i = 0; i < kCases; ++i) {
        std::string input = RandomBytes(rng, RandomLength(rng));
        const char encType = rng() % 2 ? 'B' : 'Q';
        // An empty input gives no Q words at all: the library has nothing to
        // decode then, as it should.
        if (input.empty() && encType == 'Q') input = "x";
        inputs.push_back(input);
        words.push_back(HdrEncodeInLine(input, CharSetOf("()<>@,;:\"/[]"), encType, kCharSets[rng() % 3],
                                        25 + int(rng() % 60), rng() % 2));
    }
    const std::vector<std::string> decoded = AskPython("words-decode", words);
    for (std::size_t i = 0; i < inputs.size(); ++i)
        ASSERT_EQ(decoded[i], inputs[i]) << "input " << i << ", words \"" << words[i].substr(0, 200) << "\"";
}

TEST(PythonDifferential, UrlsSplitAsTheLibrarySplitsThem) {
    // URLs of a scheme, an authority and the rest, with the characters that
    // end or divide an authority ("/?#@:[]") scattered in their parts. Left
    // out on purpose: a host part with more than one ":" outside brackets
    // (ours takes the port after the last, the library after the first); a
    // host with brackets that are not one "[...]" around all of it (the
    // library drops what follows the "]" up to the ":", or takes the text
    // inside brackets found later; ours keeps the host as written); URLs the
    // library refuses (an unbalanced bracket, a bracketed host that is no
    // address).
    std::mt19937 rng(24);
    const std::string clean = "abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789-._~%!$&'()*+,;=";
    const std::string any = clean + "/?#@:[]";
    std::vector<std::string> urls;
    for (int i = 0; i < kCases; ++i) {
        std::string url = std::string(rng() % 2 ? "http" : "svn+ssh") + "://";
        if (rng() % 2) url += RandomBytes(rng, rng() % 12, clean) + (rng() % 2 ? ":" + RandomBytes(rng, rng() % 8, clean) : "") + "@";
        url += rng() % 4 == 0 ? "[" + RandomBytes(rng, 2 + rng() % 10, "0123456789abcdef:") + "]"
                              : RandomBytes(rng, rng() % 20, clean);
        if (rng() % 2) url += ":" + RandomBytes(rng, rng() % 6, "0123456789");
        url += RandomBytes(rng, RandomLength(rng), any);
        urls.push_back(url);
    }
    const std::vector<std::string> expected = AskPython("url-split", urls);
    int compared = 0;
    for (std::size_t i = 0; i < urls.size(); ++i) {
        if (expected[i] == "-") continue;
        std::vector<std::string> fields;
        for (std::size_t at = 0;;) {
            const std::size_t end = expected[i].find('\0', at);
            fields.push_back(expected[i].substr(at, end - at));
            if (end == std::string::npos) break;
            at = end + 1;
        }
        ASSERT_EQ(fields.size(), 6u);
        std::string proto, user, pass, host, port, path;
        SplitUrl(urls[i], proto, user, pass, host, port, path);
        const std::size_t start = urls[i].find("://") + 3;
        const std::string authority = urls[i].substr(start, urls[i].find_first_of("/?#", start) - start);
        const std::string hostPort = authority.substr(authority.rfind('@') + 1);
        const std::size_t bracket = hostPort.rfind(']');
        if (std::count(hostPort.begin() + std::ptrdiff_t(bracket == std::string::npos ? 0 : bracket), hostPort.end(),
                       ':') > 1)
            continue;
        const bool bracketsAroundHost = host.find_first_of("[]") == std::string::npos ||
                                        (host.front() == '[' && host.find(']') == host.size() - 1 &&
                                         std::count(host.begin(), host.end(), '[') == 1);
        if (!bracketsAroundHost) continue;
        ++compared;
        SCOPED_TRACE("url " + std::to_string(i) + " \"" + urls[i].substr(0, 120) + "\"");
        ASSERT_EQ(proto, fields[0]);
        ASSERT_EQ(user, fields[1]);
        ASSERT_EQ(pass, fields[2]);
        ASSERT_EQ(host, fields[3]);
        ASSERT_EQ(port, fields[4]);
        ASSERT_EQ(path, fields[5]);
    }
    EXPECT_GT(compared, kCases / 2);
}

}  // namespace
