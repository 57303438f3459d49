// The tags read from a file's key/value pairs (texts in UTF-8 or, failing
// that, Windows-1252; genres as names, numbers or "(n)"; years of four
// digits), then written in each format's form. Checks: what is read is in
// range (a genre of the list or none, a year of four digits or none, texts
// without outer blanks); the tag blocks have the sizes their headers say;
// and the tags written as Vorbis comments and as ASF attributes, read back,
// are the same tags. The same bytes also make the body of an ID3v1 tag
// ("TAG" and the first 125 bytes, zeros after their end): what it gives is in
// range, written again as ID3v1 reads back the same (when its text is one the
// tag can hold), and filling the metadata's tags from it keeps what they set.
#include <array>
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

bool Id3v1Text(const std::wstring& text) {
    if (text.size() > 30) return false;
    for (wchar_t c : text)
        if (c == 0 || (c >= 0x80 && c < 0xA0) || c > 0xFF) return false;
    return true;
}

AudioTags CheckId3v1(const std::uint8_t* data, std::size_t size) {
    std::array<std::uint8_t, 128> tag{'T', 'A', 'G'};
    std::copy(data, data + std::min<std::size_t>(size, 125), tag.begin() + 3);
    const AudioTags read = TagsFromId3v1(tag.data(), tag.size());
    FUZZ_CHECK(read.genre >= -1 && read.genre < kGenreCount);
    FUZZ_CHECK(read.year >= 0 && read.year <= 9999);
    FUZZ_CHECK(Trimmed(read.title) && Trimmed(read.artist) && Trimmed(read.album) && Trimmed(read.comment));
    FUZZ_CHECK(read.title.size() <= 30 && read.artist.size() <= 30 && read.album.size() <= 30 &&
               read.comment.size() <= 30);
    // Not a tag: nothing.
    tag[0] = 'X';
    FUZZ_CHECK(TagsFromId3v1(tag.data(), tag.size()).Empty());
    FUZZ_CHECK(TagsFromId3v1(data, size).Empty() || (size == 128 && data[0] == 'T'));
    if (Id3v1Text(read.title) && Id3v1Text(read.artist) && Id3v1Text(read.album) && read.comment.size() <= 28 &&
        Id3v1Text(read.comment)) {
        const auto written = Id3v1Tag(read);
        const AudioTags again = TagsFromId3v1(written.data(), written.size());
        FUZZ_CHECK(again == read, "ID3v1 reads back differently");
    }
    return read;
}

void CheckFill(const AudioTags& tags, const AudioTags& id3v1) {
    for (bool replace : {false, true}) {
        AudioTags filled = tags;
        FillFromId3v1(filled, id3v1, replace);
        auto text = [&](const std::wstring& was, const std::wstring& v1, const std::wstring& now) {
            FUZZ_CHECK(now == (!v1.empty() && (replace || was.empty()) ? v1 : was));
        };
        text(tags.title, id3v1.title, filled.title);
        text(tags.artist, id3v1.artist, filled.artist);
        text(tags.album, id3v1.album, filled.album);
        text(tags.comment, id3v1.comment, filled.comment);
        FUZZ_CHECK(filled.year == (id3v1.year && (replace || !tags.year) ? id3v1.year : tags.year));
        FUZZ_CHECK(filled.genre == (id3v1.genre >= 0 && (replace || tags.genre < 0) ? id3v1.genre : tags.genre));
    }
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
    CheckFill(tags, CheckId3v1(data, size));
    return 0;
}
