// The content-coding negotiation: the Accept-Encoding value made from fuzzed
// qualities and switches, and the decoder chain a fuzzed Content-Encoding
// value sets up. Checks: every q-value written is a number from 0 to 1 with
// at most three decimals, and without q-values exactly the codings of
// quality above 0 are listed; a reply of known codings runs the body through
// each decoder, the last listed first (the decoders here mark what they
// saw), and one of an unknown coding is refused and leaves the body as it
// came.
#include "cdnet/nethttpcontcod.h"
#include "tests/fuzz/fuzz_check.h"

#include <vector>

namespace {

// A coding that marks the data it passes with its letter.
template <char Letter>
class THttpContentCodingMark : public THttpContentCoding {
public:
    static constexpr const char* ClassName = Letter == 'a' ? "THttpContentCodingA" : "THttpContentCodingB";
    using THttpContentCoding::THttpContentCoding;
    void WriteData(const char* buffer, std::size_t count) override {
        const std::string text = std::string(1, Letter) + "(" + std::string(buffer, count) + ")";
        FOutputWriter(text.data(), text.size());
    }
};

bool QValueIsWellFormed(std::string_view q) {
    if (q == "0" || q == "1") return true;
    if (q.size() < 3 || q.size() > 5 || q.substr(0, 2) != "0.") return false;
    for (char ch : q.substr(2))
        if (ch < '0' || ch > '9') return false;
    return q.back() != '0';
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    fuzz::Bytes bytes(data, size);
    TContCodingsList codings;
    codings.RegisterCoding(ClassOf<THttpCCodIdentity>(), bytes.Float());
    codings.RegisterCoding(ClassOf<THttpContentCodingMark<'a'>>(), bytes.Float());
    codings.RegisterCoding(ClassOf<THttpContentCodingMark<'b'>>(), bytes.Float());
    TMemoryStream received;
    TStream* stream = &received;
    std::string output;
    THttpContCodHandler handler(&stream, [&](const char* b, std::size_t n) { output.append(b, n); }, codings);
    handler.SetEnabled(true);
    handler.SetUseQuality(bytes.Flag());
    for (THttpContCodItem& item : handler.CodingParams()) {
        item.Enabled = bytes.Flag() || bytes.Flag();
        if (bytes.Flag()) item.Quality = bytes.Float();
    }

    // The Accept-Encoding value: "name;q=v, ..." or "name, ...".
    const std::string accept = handler.AcceptEncodingText();
    std::string expectedNames;
    int usable = 0;
    for (const THttpContCodItem& item : handler.CodingParams()) usable += item.Enabled;
    const bool withQuality = handler.UseQuality() && usable >= 2;
    for (const THttpContCodItem& item : handler.CodingParams()) {
        if (!item.Enabled || (!withQuality && !(item.Quality > 0))) continue;
        if (!expectedNames.empty()) expectedNames += ", ";
        expectedNames += item.CodingClass->GetCoding(*item.CodingClass);
    }
    std::string names;
    for (std::size_t at = 0; at < accept.size();) {
        const std::size_t comma = std::min(accept.find(", ", at), accept.size());
        const std::string entry = accept.substr(at, comma - at);
        const std::size_t q = entry.find(";q=");
        FUZZ_CHECK((q != std::string::npos) == withQuality, "\"%s\"", accept.c_str());
        if (q != std::string::npos)
            FUZZ_CHECK(QValueIsWellFormed(std::string_view(entry).substr(q + 3)), "\"%s\"", accept.c_str());
        if (!names.empty()) names += ", ";
        names += entry.substr(0, q);
        at = comma + 2;
    }
    FUZZ_CHECK(names == expectedNames, "\"%s\" lists other codings than \"%s\"", names.c_str(),
               expectedNames.c_str());

    // A reply's Content-Encoding and body.
    const std::string encoding = bytes.Text(64);
    const std::string body = bytes.Text(256);
    const bool known = handler.PrepareDecoders(encoding);
    handler.InputWriter()(body.data(), body.size());
    handler.CompleteDecoders();
    // The receive stream holds exactly what the output writer saw.
    FUZZ_CHECK(received.Size() == static_cast<std::int64_t>(output.size()) &&
                   std::string(static_cast<const char*>(received.Memory()), output.size()) == output,
               "the receive stream and the output differ");
    if (!known) {
        FUZZ_CHECK(output == body, "a refused coding changed the body");
        return 0;
    }
    // The expected result: the listed codings applied last first.
    std::string expected = body;
    std::vector<std::string> listed;
    for (std::size_t at = 0; at <= encoding.size();) {
        const std::size_t comma = std::min(encoding.find(',', at), encoding.size());
        std::string name = encoding.substr(at, comma - at);
        // Blanks and control characters around a name are not part of it.
        while (!name.empty() && static_cast<unsigned char>(name.front()) <= ' ') name.erase(0, 1);
        while (!name.empty() && static_cast<unsigned char>(name.back()) <= ' ') name.pop_back();
        if (!name.empty()) listed.push_back(name);
        at = comma + 1;
    }
    for (auto it = listed.rbegin(); it != listed.rend(); ++it) {
        const THttpContentCodingClass* coding = codings.FindCoding(*it);
        FUZZ_CHECK(coding != nullptr, "\"%s\" accepted without a coding", it->c_str());
        const std::string name = coding->GetCoding(*coding);
        if (name == "A" || name == "B")
            expected = std::string(1, char(name[0] - 'A' + 'a')) + "(" + expected + ")";
    }
    if (!body.empty()) FUZZ_CHECK(output == expected, "\"%s\" gave \"%s\"", expected.c_str(), output.c_str());
    return 0;
}
