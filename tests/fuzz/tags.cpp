// The tags read from a file's key/value pairs (texts in UTF-8 or, failing
// that, Windows-1252; genres as names, numbers or "(n)"; years of four
// digits), then written in each format's form. Checks: what is read is in
// range (a genre of the list or none, a year of four digits or none, texts
// without outer blanks); the tag blocks have the sizes their headers say;
// and the tags written as Vorbis comments and as ASF attributes, read back,
// are the same tags.
#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include "engine/document/tags.h"
#include "tests/fuzz/fuzz_check.h"

namespace {

using Pairs = std::vector<std::pair<std::string, std::string>>;

bool Trimmed(const std::wstring& text) {
    const std::wstring blanks = L" \t\r\n";
    return text.empty() || (blanks.find(text.front()) == std::wstring::npos &&
                            blanks.find(text.back()) == std::wstring::npos);
}

std::uint32_t Be32(const std::vector<std::uint8_t>& b, std::size_t at) {
    return std::uint32_t(b[at]) << 24 | std::uint32_t(b[at + 1]) << 16 | std::uint32_t(b[at + 2]) << 8 | b[at + 3];
}
std::uint32_t Le32(const std::vector<std::uint8_t>& b, std::size_t at) {
    return std::uint32_t(b[at]) | std::uint32_t(b[at + 1]) << 8 | std::uint32_t(b[at + 2]) << 16 |
           std::uint32_t(b[at + 3]) << 24;
}

void CheckBlocks(const AudioTags& tags) {
    const auto v1 = Id3v1Tag(tags);
    FUZZ_CHECK(tags.Empty() ? v1.empty() : v1.size() == 128 && v1[0] == 'T' && v1[1] == 'A' && v1[2] == 'G');
    const auto v2 = Id3v2Tag(tags);
    if (tags.Empty()) {
        FUZZ_CHECK(v2.empty());
    } else {
        FUZZ_CHECK(v2.size() >= 10 && v2[0] == 'I' && v2[1] == 'D' && v2[2] == '3');
        std::uint32_t size = 0;
        for (int i = 6; i < 10; ++i) {
            FUZZ_CHECK(v2[i] < 0x80, "the tag size is not sync-safe");
            size = size << 7 | v2[i];
        }
        FUZZ_CHECK(size == v2.size() - 10, "ID3v2 says %u bytes, has %zu", size, v2.size() - 10);
        // Every frame's size ends within the tag.
        std::size_t at = 10;
        while (at + 10 <= v2.size() && v2[at] != 0) at += 10 + Be32(v2, at + 4);
        FUZZ_CHECK(at == v2.size(), "the frames end at %zu of %zu", at, v2.size());
    }
    const auto wav = WavInfoChunk(tags);
    if (tags.Empty()) {
        FUZZ_CHECK(wav.empty());
    } else {
        FUZZ_CHECK(wav.size() >= 12 && wav[0] == 'L' && wav[1] == 'I' && wav[2] == 'S' && wav[3] == 'T');
        FUZZ_CHECK(Le32(wav, 4) + 8 == wav.size(), "LIST says %u bytes of %zu", Le32(wav, 4), wav.size());
        std::size_t at = 12;
        while (at + 8 <= wav.size()) at += 8 + ((Le32(wav, at + 4) + 1) & ~1u);
        FUZZ_CHECK(at == wav.size(), "the INFO entries end at %zu of %zu", at, wav.size());
    }
}

void CheckRoundTrips(const AudioTags& tags) {
    Pairs vorbis;
    for (const std::string& field : VorbisComments(tags)) {
        const std::size_t eq = field.find('=');
        FUZZ_CHECK(eq != std::string::npos && eq > 0, "a comment without a key");
        vorbis.emplace_back(field.substr(0, eq), field.substr(eq + 1));
    }
    FUZZ_CHECK(TagsFromMetadata(vorbis) == tags, "the Vorbis comments read back differently");
    FUZZ_CHECK(TagsFromMetadata(AsfAttributes(tags)) == tags, "the ASF attributes read back differently");
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    fuzz::Bytes in(data, size);
    Pairs metadata;
    while (in.Left() > 0 && metadata.size() < 12) {
        std::string key = in.Text(32);
        std::string value = in.Text(512);
        metadata.emplace_back(std::move(key), std::move(value));
    }
    for (const auto& [key, value] : metadata) {
        const std::wstring text = TagText(value);
        FUZZ_CHECK(!value.empty() == !text.empty());
        const int genre = GenreFromText(text);
        FUZZ_CHECK(genre >= -1 && genre < kGenreCount);
        if (genre >= 0) FUZZ_CHECK(GenreFromText(GenreName(genre)) == genre, "genre %d", genre);
    }
    const AudioTags tags = TagsFromMetadata(metadata);
    FUZZ_CHECK(tags.genre >= -1 && tags.genre < kGenreCount);
    FUZZ_CHECK(tags.year >= 0 && tags.year <= 9999);
    FUZZ_CHECK(Trimmed(tags.title) && Trimmed(tags.artist) && Trimmed(tags.album) && Trimmed(tags.comment));
    CheckBlocks(tags);
    CheckRoundTrips(tags);
    return 0;
}
