/*
 * Turns the tag fields into the byte layouts of WAV, MP3, Ogg and ASF files and reads them back
 * from demuxer pairs or a 128-byte ID3v1 block. The readers fill an AudioTags and leave a field at
 * its not-set value when the input has nothing usable; FillFromId3v1 then merges two such sets.
 * The writers of named fields go through GenreName and YearText, which give an empty text for an
 * unset genre or year, and skip empty texts. Blocks with a length in front are assembled inner
 * part first, because that length has to be known.
 */
#include "engine/document/tags.h"

#include <algorithm>
#include <array>
#include <cwctype>

#include "engine/audiotypes.h"

namespace {

// The position is the genre number that ID3v1 stores, so the order must not change. The array
// takes its size from kGenreCount: a name too few would compile and leave a null pointer at the
// end.
constexpr std::array<const wchar_t*, kGenreCount> kGenres = {
    L"Blues", L"Classic Rock", L"Country", L"Dance", L"Disco", L"Funk", L"Grunge", L"Hip-Hop",
    L"Jazz", L"Metal", L"New Age", L"Oldies", L"Other", L"Pop", L"R&B", L"Rap", L"Reggae", L"Rock",
    L"Techno", L"Industrial", L"Alternative", L"Ska", L"Death Metal", L"Pranks", L"Soundtrack",
    L"Euro-Techno", L"Ambient", L"Trip-Hop", L"Vocal", L"Jazz+Funk", L"Fusion", L"Trance",
    L"Classical", L"Instrumental", L"Acid", L"House", L"Game", L"Sound Clip", L"Gospel", L"Noise",
    L"AlternRock", L"Bass", L"Soul", L"Punk", L"Space", L"Meditative", L"Instrumental Pop",
    L"Instrumental Rock", L"Ethnic", L"Gothic", L"Darkwave", L"Techno-Industrial", L"Electronic",
    L"Pop-Folk", L"Eurodance", L"Dream", L"Southern Rock", L"Comedy", L"Cult", L"Gangsta", L"Top 40",
    L"Christian Rap", L"Pop/Funk", L"Jungle", L"Native American", L"Cabaret", L"New Wave",
    L"Psychadelic", L"Rave", L"Showtunes", L"Trailer", L"Lo-Fi", L"Tribal", L"Acid Punk",
    L"Acid Jazz", L"Polka", L"Retro", L"Musical", L"Rock & Roll", L"Hard Rock", L"Folk", L"Folk-Rock",
    L"National Folk", L"Swing", L"Fast Fusion", L"Bebob", L"Latin", L"Revival", L"Celtic",
    L"Bluegrass", L"Avantgarde", L"Gothic Rock", L"Progressive Rock", L"Psychedelic Rock",
    L"Symphonic Rock", L"Slow Rock", L"Big Band", L"Chorus", L"Easy Listening", L"Acoustic",
    L"Humour", L"Speech", L"Chanson", L"Opera", L"Chamber Music", L"Sonata", L"Symphony",
    L"Booty Bass", L"Primus", L"Porn Groove", L"Satire", L"Slow Jam", L"Club", L"Tango", L"Samba",
    L"Folklore", L"Ballad", L"Power Ballad", L"Rhythmic Soul", L"Freestyle", L"Duet", L"Punk Rock",
    L"Drum Solo", L"A capella", L"Euro-House", L"Dance Hall", L"Goa", L"Drum & Bass", L"Club-House",
    L"Hardcore", L"Terror", L"Indie", L"BritPop", L"Negerpunk", L"Polsk Punk", L"Beat",
    L"Christian Gangsta Rap", L"Heavy Metal", L"Black Metal", L"Crossover", L"Contemporary Christian",
    L"Christian Rock", L"Merengue", L"Salsa", L"Thrash Metal", L"Anime", L"JPop", L"Synthpop",
};
// Position of "Other" in kGenres, counted from 0.
constexpr int kGenreOther = 12;

std::wstring Lower(std::wstring text) {
    for (auto& c : text) c = static_cast<wchar_t>(std::towlower(c));
    return text;
}

// Changes only A to Z, so the result does not depend on the locale and the bytes of UTF-8
// sequences stay as they are.
std::string LowerAscii(std::string text) {
    for (auto& c : text)
        if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
    return text;
}

std::wstring Trim(const std::wstring& text) {
    const auto first = text.find_first_not_of(L" \t\r\n");
    if (first == std::wstring::npos) return L"";
    return text.substr(first, text.find_last_not_of(L" \t\r\n") - first + 1);
}

// Walks from lead byte to lead byte: the lead says how many continuation bytes (10xxxxxx) must
// follow. TagText uses the answer to choose between UTF-8 and Windows-1252; an empty string
// passes.
bool ValidUtf8(const std::string& s) {
    std::size_t i = 0;
    while (i < s.size()) {
        const auto c = static_cast<unsigned char>(s[i]);
        int extra = c < 0x80 ? 0 : (c & 0xE0) == 0xC0 ? 1 : (c & 0xF0) == 0xE0 ? 2 : (c & 0xF8) == 0xF0 ? 3 : -1;
        // 0xC0 and 0xC1 could only encode ASCII in two bytes, which UTF-8 forbids.
        if (extra < 0 || (extra == 1 && c < 0xC2)) return false;
        // A sequence cut off by the end fails here, before the loop reads past it: 0xC3 as the
        // last of 2 bytes gives 1 + 1 >= 2.
        if (extra > 0 && i + static_cast<std::size_t>(extra) >= s.size()) return false;
        for (int k = 1; k <= extra; ++k)
            if ((static_cast<unsigned char>(s[i + k]) & 0xC0) != 0x80) return false;
        i += static_cast<std::size_t>(extra) + 1;
    }
    return true;
}

// Windows-1252's characters 0x80..0x9F (0 where it has none).
constexpr std::array<wchar_t, 32> kCp1252High = {
    0x20AC, 0, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021, 0x02C6, 0x2030, 0x0160, 0x2039, 0x0152, 0, 0x017D, 0,
    0, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022, 0x2013, 0x2014, 0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0, 0x017E, 0x0178,
};

class Bytes {
public:
    void U8(unsigned v) { b.push_back(static_cast<std::uint8_t>(v)); }
    void U16LE(unsigned v) {
        U8(v & 0xFF);
        U8((v >> 8) & 0xFF);
    }
    void U32LE(std::uint32_t v) {
        U16LE(v & 0xFFFF);
        U16LE(v >> 16);
    }
    void U32BE(std::uint32_t v) {
        U8(v >> 24);
        U8((v >> 16) & 0xFF);
        U8((v >> 8) & 0xFF);
        U8(v & 0xFF);
    }
    void Text(const std::string& s) { b.insert(b.end(), s.begin(), s.end()); }
    void Append(const std::vector<std::uint8_t>& more) { b.insert(b.end(), more.begin(), more.end()); }
    std::vector<std::uint8_t> b;
};

// Four digits, as the tags store years and as reading takes them back
// ("0042", not "42").
std::wstring YearText(int year) {
    if (year == 0) return L"";
    std::wstring text = std::to_wstring(year);
    // 42 becomes "0042"; negative years and those of four digits or more stay as they are.
    return year > 0 && text.size() < 4 ? std::wstring(4 - text.size(), L'0') + text : text;
}

bool Latin1(const std::wstring& text) {
    return std::all_of(text.begin(), text.end(), [](wchar_t c) { return c < 0x100; });
}

// An ID3v2.3 text in its encoding: 0 ISO-8859-1, 1 UTF-16 with byte order
// mark; terminated when asked.
void Id3Text(Bytes& out, const std::wstring& text, bool unicode, bool terminate) {
    if (!unicode) {
        for (wchar_t c : text) out.U8(static_cast<unsigned>(c));
        if (terminate) out.U8(0);
        return;
    }
    out.U8(0xFF);
    out.U8(0xFE);
    for (wchar_t c : text) out.U16LE(static_cast<unsigned>(c));
    if (terminate) out.U16LE(0);
}

void Id3Frame(Bytes& out, const char* id, const Bytes& body) {
    out.Text(id);
    // The size counts the body without this ten-byte header and is a plain 32-bit number, unlike
    // the tag's own size in Id3v2Tag. The two flag bytes after it are zero.
    out.U32BE(static_cast<std::uint32_t>(body.b.size()));
    out.U16LE(0);
    out.Append(body.b);
}

void Id3TextFrame(Bytes& out, const char* id, const std::wstring& text) {
    if (text.empty()) return;
    const bool unicode = !Latin1(text);
    Bytes body;
    body.U8(unicode ? 1 : 0);
    Id3Text(body, text, unicode, false);
    Id3Frame(out, id, body);
}

// Gives exactly the asked number of bytes: longer texts are cut, shorter ones padded with zeros,
// and characters beyond Latin-1 become question marks.
std::string Latin1Field(const std::wstring& text, std::size_t size) {
    std::string out(size, '\0');
    for (std::size_t i = 0; i < text.size() && i < size; ++i)
        out[i] = static_cast<char>(text[i] < 0x100 ? text[i] : L'?');
    return out;
}

}  // namespace

std::wstring GenreName(int genre) {
    return genre >= 0 && genre < kGenreCount ? kGenres[static_cast<std::size_t>(genre)] : L"";
}

int GenreFromText(const std::wstring& raw) {
    std::wstring text = Trim(raw);
    if (text.empty()) return -1;
    // "(17)", "(17)Rock" and "17" name the number.
    std::wstring digits = text;
    // For "(17)Rock" the bracket closes at 3, so substr(1, 2) gives "17". "(Rock)" gives "Rock",
    // which is no number, and the lookup below then uses the whole text, brackets included.
    if (digits.size() > 2 && digits[0] == L'(') {
        const auto close = digits.find(L')');
        if (close != std::wstring::npos) digits = digits.substr(1, close - 1);
    }
    // At most three digits, so std::stoi cannot overflow; "999" is a number beyond the list and
    // gives kGenreOther.
    if (!digits.empty() && digits.size() <= 3 &&
        std::all_of(digits.begin(), digits.end(), [](wchar_t c) { return c >= L'0' && c <= L'9'; })) {
        const int n = std::stoi(digits);
        return n < kGenreCount ? n : kGenreOther;
    }
    const std::wstring lower = Lower(text);
    for (int i = 0; i < kGenreCount; ++i)
        if (Lower(kGenres[static_cast<std::size_t>(i)]) == lower) return i;
    return kGenreOther;
}

std::wstring TagText(const std::string& bytes) {
    if (ValidUtf8(bytes)) return UTF8Decode(bytes);
    std::wstring out;
    out.reserve(bytes.size());
    for (char ch : bytes) {
        const auto c = static_cast<unsigned char>(ch);
        // Byte 0x80 takes the first entry, U+20AC; 0x81 finds a 0 and stays U+0081, and from 0xA0
        // up the byte value is the character.
        const wchar_t high = c >= 0x80 && c < 0xA0 ? kCp1252High[c - 0x80] : 0;
        out.push_back(high ? high : static_cast<wchar_t>(c));
    }
    return out;
}

AudioTags TagsFromMetadata(const std::vector<std::pair<std::string, std::string>>& metadata) {
    AudioTags tags;
    for (const auto& [rawKey, value] : metadata) {
        const std::string key = LowerAscii(rawKey);
        const std::wstring text = Trim(TagText(value));
        // A blank value is skipped, so it cannot wipe out a field an earlier pair has set; a later
        // usable value does replace it.
        if (text.empty()) continue;
        if (key == "title")
            tags.title = text;
        else if (key == "artist" || key == "author")
            tags.artist = text;
        else if (key == "album" || key == "wm/albumtitle")
            tags.album = text;
        else if (key == "genre" || key == "wm/genre")
            tags.genre = GenreFromText(text);
        else if (key == "date" || key == "year" || key == "wm/year") {
            // Takes the first four characters if all are digits: "2004-05-01" and "20040501" both
            // give 2004, while "99" leaves the year as it was.
            int year = 0, digits = 0;
            for (wchar_t c : text) {
                if (c < L'0' || c > L'9' || digits == 4) break;
                year = year * 10 + (c - L'0');
                ++digits;
            }
            if (digits == 4) tags.year = year;
        } else if (key == "comment" || key == "description")
            tags.comment = text;
    }
    return tags;
}

AudioTags TagsFromId3v1(const std::uint8_t* data, std::size_t size) {
    AudioTags tags;
    if (!data || size != 128 || data[0] != 'T' || data[1] != 'A' || data[2] != 'G') return tags;
    auto field = [&](std::size_t at, std::size_t length) {
        std::size_t n = 0;
        while (n < length && data[at + n] != 0) ++n;
        return Trim(AnsiDecode(std::string_view(reinterpret_cast<const char*>(data + at), n)));
    };
    tags.title = field(3, 30);
    tags.artist = field(33, 30);
    tags.album = field(63, 30);
    // ID3v1.1 keeps a track number in the comment's last byte, after a zero
    // byte that ends the comment.
    tags.comment = field(97, 30);
    int year = 0;
    for (std::size_t i = 93; i < 97; ++i) {
        if (data[i] < '0' || data[i] > '9') {
            // One character that is no digit voids the whole year: "19 9" gives 0, not 19.
            year = 0;
            break;
        }
        year = year * 10 + (data[i] - '0');
    }
    tags.year = year;
    const int genre = data[127];
    tags.genre = genre == 255 ? -1 : genre < kGenreCount ? genre : kGenreOther;
    return tags;
}

// An unset field of id3v1 never erases one in tags, even with replace.
void FillFromId3v1(AudioTags& tags, const AudioTags& id3v1, bool replace) {
    auto text = [&](std::wstring& to, const std::wstring& from) {
        if (!from.empty() && (replace || to.empty())) to = from;
    };
    text(tags.title, id3v1.title);
    text(tags.artist, id3v1.artist);
    text(tags.album, id3v1.album);
    text(tags.comment, id3v1.comment);
    if (id3v1.year != 0 && (replace || tags.year == 0)) tags.year = id3v1.year;
    if (id3v1.genre >= 0 && (replace || tags.genre < 0)) tags.genre = id3v1.genre;
}

std::vector<std::uint8_t> WavInfoChunk(const AudioTags& tags) {
    if (tags.Empty()) return {};
    Bytes info;
    info.Text("INFO");
    auto field = [&](const char* id, const std::wstring& text) {
        if (text.empty()) return;
        const std::string bytes = UTF8Encode(text);
        info.Text(id);
        // The size counts the closing zero but not the pad byte that keeps chunks at even offsets:
        // "Ab" has size 3 and one pad byte, "Abc" size 4 and none.
        info.U32LE(static_cast<std::uint32_t>(bytes.size() + 1));
        info.Text(bytes);
        info.U8(0);
        if ((bytes.size() + 1) & 1u) info.U8(0);
    };
    field("INAM", tags.title);
    field("IART", tags.artist);
    field("IPRD", tags.album);
    field("IGNR", GenreName(tags.genre));
    field("ICRD", YearText(tags.year));
    field("ICMT", tags.comment);
    Bytes chunk;
    chunk.Text("LIST");
    // Counts "INFO" and the padded fields, so it is even and the chunk needs no pad byte of its
    // own.
    chunk.U32LE(static_cast<std::uint32_t>(info.b.size()));
    chunk.Append(info.b);
    return chunk.b;
}

std::vector<std::uint8_t> Id3v2Tag(const AudioTags& tags) {
    if (tags.Empty()) return {};
    Bytes frames;
    Id3TextFrame(frames, "TIT2", tags.title);
    Id3TextFrame(frames, "TPE1", tags.artist);
    Id3TextFrame(frames, "TALB", tags.album);
    Id3TextFrame(frames, "TCON", GenreName(tags.genre));
    Id3TextFrame(frames, "TYER", YearText(tags.year));
    if (!tags.comment.empty()) {
        const bool unicode = !Latin1(tags.comment);
        Bytes body;
        body.U8(unicode ? 1 : 0);
        body.Text("eng");
        // The empty description still needs its terminator, or a reader would take the comment for
        // it. In UTF-16 it is FF FE 00 00.
        Id3Text(body, L"", unicode, true);
        Id3Text(body, tags.comment, unicode, false);
        Id3Frame(frames, "COMM", body);
    }
    Bytes tag;
    tag.Text("ID3");
    tag.U8(3);
    tag.U8(0);
    tag.U8(0);
    // The size in four 7-bit groups.
    const auto size = static_cast<std::uint32_t>(frames.b.size());
    // Counts the frames without the ten bytes of the header. A size of 300 is written as 0, 0, 2,
    // 44, since 2 * 128 + 44 = 300.
    tag.U8((size >> 21) & 0x7F);
    tag.U8((size >> 14) & 0x7F);
    tag.U8((size >> 7) & 0x7F);
    tag.U8(size & 0x7F);
    tag.Append(frames.b);
    return tag.b;
}

std::vector<std::uint8_t> Id3v1Tag(const AudioTags& tags) {
    if (tags.Empty()) return {};
    Bytes tag;
    // The fields must add up to 128 bytes, the size TagsFromId3v1 insists on: 3 + 3 * 30 + 4 + 28
    // + 3.
    tag.Text("TAG");
    tag.Text(Latin1Field(tags.title, 30));
    tag.Text(Latin1Field(tags.artist, 30));
    tag.Text(Latin1Field(tags.album, 30));
    tag.Text(Latin1Field(tags.year > 0 && tags.year <= 9999 ? YearText(tags.year) : L"", 4));
    tag.Text(Latin1Field(tags.comment, 28));
    // A zero byte and then track number 0, the ID3v1.1 form; this is why the comment gets 28 bytes
    // and not 30.
    tag.U8(0);
    tag.U8(0);
    tag.U8(tags.genre >= 0 && tags.genre < kGenreCount ? static_cast<unsigned>(tags.genre) : 255u);
    return tag.b;
}

// The keys must also stand in lower case in the set named ours of CommentPacket in tagwriter.cpp,
// or an old field would stay beside the new one.
std::vector<std::string> VorbisComments(const AudioTags& tags) {
    std::vector<std::string> out;
    auto field = [&](const char* key, const std::wstring& text) {
        if (!text.empty()) out.push_back(std::string(key) + "=" + UTF8Encode(text));
    };
    field("TITLE", tags.title);
    field("ARTIST", tags.artist);
    field("ALBUM", tags.album);
    field("GENRE", GenreName(tags.genre));
    field("DATE", YearText(tags.year));
    field("COMMENT", tags.comment);
    return out;
}

// RewriteAsf takes only the "WM/" names from here and writes the other three into the content
// description itself.
std::vector<std::pair<std::string, std::string>> AsfAttributes(const AudioTags& tags) {
    std::vector<std::pair<std::string, std::string>> out;
    auto field = [&](const char* key, const std::wstring& text) {
        if (!text.empty()) out.emplace_back(key, UTF8Encode(text));
    };
    field("Title", tags.title);
    field("Author", tags.artist);
    field("Description", tags.comment);
    field("WM/AlbumTitle", tags.album);
    field("WM/Genre", GenreName(tags.genre));
    field("WM/Year", YearText(tags.year));
    return out;
}
