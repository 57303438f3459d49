// Writing tags into existing files: the tag blocks of engine/document/tags.h replace
// the file's old ones and everything else is copied byte for byte into a new
// file beside it, which replaces the file only when complete.
#include <algorithm>
#include <array>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <set>

#include <ogg/ogg.h>

#include "engine/document/audiodecoder.h"
#include "engine/document/pendingfile.h"
#include "engine/document/tags.h"

namespace {

// WriteTagsToFile recognises errors made here by the words in front of the path, so the two texts
// must change together.
EAudioError CannotWrite(const std::wstring& path, const std::wstring& reason) {
    return EAudioError(L"cannot write tags into \"%s\": %s", {path, reason});
}

// The file being rewritten, read at any position.
class Source {
public:
    explicit Source(const std::wstring& path) : path_(path) {
        file_ = _wfopen(path.c_str(), L"rb");
        if (!file_) throw CannotWrite(path, _wcserror(errno));
        if (_fseeki64(file_, 0, SEEK_END) != 0 || (size_ = _ftelli64(file_)) < 0)
            throw CannotWrite(path, L"the file cannot be read");
    }
    ~Source() { Close(); }
    Source(const Source&) = delete;
    Source& operator=(const Source&) = delete;

    // May be called more than once: the destructor calls it again after WriteTagsToFile has.
    void Close() {
        if (file_) std::fclose(file_);
        file_ = nullptr;
    }
    std::int64_t size() const { return size_; }

    // Gives exactly the asked number of bytes or throws. A count of 0 returns before the offset is
    // looked at; a negative count must not come in, as it would turn into a huge vector size.
    std::vector<std::uint8_t> Read(std::int64_t offset, std::int64_t count) {
        std::vector<std::uint8_t> out(static_cast<std::size_t>(count));
        if (count == 0) return out;
        if (offset < 0 || offset + count > size_ || _fseeki64(file_, offset, SEEK_SET) != 0 ||
            std::fread(out.data(), 1, out.size(), file_) != out.size())
            throw CannotWrite(path_, L"the file cannot be read");
        return out;
    }

    // Goes through pieces of at most 1 MB, so memory use does not grow with the length of the
    // audio.
    void CopyTo(PendingFile& out, std::int64_t offset, std::int64_t count) {
        constexpr std::int64_t kPiece = 1 << 20;
        while (count > 0) {
            const std::int64_t n = std::min(count, kPiece);
            const auto piece = Read(offset, n);
            out.Write(piece.data(), piece.size());
            offset += n;
            count -= n;
        }
    }

private:
    std::wstring path_;
    std::FILE* file_ = nullptr;
    std::int64_t size_ = 0;
};

std::uint32_t Le32(const std::uint8_t* p) {
    // The top byte is widened to unsigned first, because shifting it as an int could reach the
    // sign bit.
    return p[0] | (p[1] << 8) | (p[2] << 16) | (static_cast<std::uint32_t>(p[3]) << 24);
}
std::uint64_t Le64(const std::uint8_t* p) { return Le32(p) | (static_cast<std::uint64_t>(Le32(p + 4)) << 32); }
void PutLe32(std::uint8_t* p, std::uint32_t v) {
    for (int i = 0; i < 4; ++i) p[i] = static_cast<std::uint8_t>(v >> (8 * i));
}
void PutLe64(std::uint8_t* p, std::uint64_t v) {
    PutLe32(p, static_cast<std::uint32_t>(v));
    PutLe32(p + 4, static_cast<std::uint32_t>(v >> 32));
}
void AppendLe16(std::vector<std::uint8_t>& out, unsigned v) {
    out.push_back(static_cast<std::uint8_t>(v));
    out.push_back(static_cast<std::uint8_t>(v >> 8));
}
void AppendLe32(std::vector<std::uint8_t>& out, std::uint32_t v) {
    AppendLe16(out, v & 0xFFFF);
    AppendLe16(out, v >> 16);
}

// --- WAV ----------------------------------------------------------------------

void RewriteWav(Source& src, PendingFile& out, const AudioTags& tags, const std::wstring& path) {
    // Two passes: the first only notes where the chunks to keep lie, since the RIFF size in front
    // of them must be known before the first byte is written.
    const auto head = src.Read(0, 12);
    if (std::memcmp(head.data(), "RIFF", 4) != 0 || std::memcmp(head.data() + 8, "WAVE", 4) != 0)
        throw CannotWrite(path, L"the file is not a RIFF WAVE file");
    struct Chunk {
        std::int64_t offset, size;
    };
    std::vector<Chunk> kept;
    std::int64_t pos = 12;
    while (pos + 8 <= src.size()) {
        const auto h = src.Read(pos, 8);
        std::int64_t size = Le32(h.data() + 4);
        if (pos + 8 + size > src.size()) {
            // Audio cut short keeps what is there; any other chunk cut short
            // is damage.
            if (std::memcmp(h.data(), "data", 4) != 0) throw CannotWrite(path, L"the file is damaged");
            // A data chunk that claims 1000 bytes with 600 left is kept as 600, and the new header
            // below says so.
            size = src.size() - pos - 8;
        }
        bool drop = false;
        if (std::memcmp(h.data(), "LIST", 4) == 0 && size >= 4) {
            const auto type = src.Read(pos + 8, 4);
            drop = std::memcmp(type.data(), "INFO", 4) == 0;
        }
        if (std::memcmp(h.data(), "id3 ", 4) == 0 || std::memcmp(h.data(), "ID3 ", 4) == 0) drop = true;
        if (!drop) kept.push_back({pos, size});
        // A chunk of odd size is followed by a pad byte its size does not count: one of 5 bytes at
        // 12 puts the next at 12 + 8 + 5 + 1 = 26.
        pos += 8 + size + (size & 1);
    }
    const auto info = WavInfoChunk(tags);
    // The 4 is the word WAVE, which the RIFF size counts; the 8 bytes before it are not counted.
    std::int64_t total = 4 + static_cast<std::int64_t>(info.size());
    for (const Chunk& c : kept) total += 8 + c.size + (c.size & 1);
    if (total > 0xFFFFFFFFll - 8) throw CannotWrite(path, L"the file would grow beyond 4 GB");
    std::vector<std::uint8_t> riff = {'R', 'I', 'F', 'F', 0, 0, 0, 0, 'W', 'A', 'V', 'E'};
    PutLe32(riff.data() + 4, static_cast<std::uint32_t>(total));
    out.Write(riff.data(), riff.size());
    for (const Chunk& c : kept) {
        auto header = src.Read(c.offset, 8);
        PutLe32(header.data() + 4, static_cast<std::uint32_t>(c.size));
        out.Write(header.data(), header.size());
        src.CopyTo(out, c.offset + 8, c.size);
        // Written here instead of copied, as a chunk cut short has none in the source.
        if (c.size & 1) {
            const std::uint8_t pad = 0;
            out.Write(&pad, 1);
        }
    }
    out.Write(info.data(), info.size());
}

// --- MP3 ----------------------------------------------------------------------

void RewriteMp3(Source& src, PendingFile& out, const AudioTags& tags) {
    // Steps over every ID3v2 tag at the start, as several can follow each other; otherwise the old
    // ones would stay behind the new one.
    std::int64_t start = 0;
    for (;;) {
        if (start + 10 > src.size()) break;
        const auto h = src.Read(start, 10);
        if (std::memcmp(h.data(), "ID3", 3) != 0) break;
        // Four 7-bit groups, counted without the header: 0, 0, 2, 44 is 2 * 128 + 44 = 300, so the
        // next look is at start + 310. The flag 0x10 announces a footer of 10 more bytes.
        const std::int64_t size = (h[6] & 0x7F) << 21 | (h[7] & 0x7F) << 14 | (h[8] & 0x7F) << 7 | (h[9] & 0x7F);
        start += 10 + size + ((h[5] & 0x10) ? 10 : 0);
    }
    std::int64_t end = src.size();
    // The check against start keeps bytes inside a leading tag from being taken for an ID3v1 tag.
    if (end - start >= 128) {
        const auto t = src.Read(end - 128, 3);
        if (std::memcmp(t.data(), "TAG", 3) == 0) end -= 128;
    }
    // A tag size may reach past the end of the file; the count to copy then becomes 0 instead of
    // negative.
    start = std::min(start, end);
    const auto v2 = Id3v2Tag(tags);
    const auto v1 = Id3v1Tag(tags);
    out.Write(v2.data(), v2.size());
    src.CopyTo(out, start, end - start);
    out.Write(v1.data(), v1.size());
}

// --- Ogg Vorbis -------------------------------------------------------------

// The comment packet with the given fields, keeping the vendor text and every
// field of the old packet that is not one of ours.
std::vector<std::uint8_t> CommentPacket(const ogg_packet& old, const AudioTags& tags, const std::wstring& path) {
    // The packet is a type byte 3, the word vorbis, the vendor text, a count and the fields, each
    // text behind its 32-bit length, and a closing framing bit. The lengths are checked one by one
    // against the packet's end before the bytes are used.
    const std::uint8_t* p = old.packet;
    const std::int64_t n = old.bytes;
    auto bad = [&] { return CannotWrite(path, L"its comment header is damaged"); };
    if (n < 7 + 4 || p[0] != 3 || std::memcmp(p + 1, "vorbis", 6) != 0) throw bad();
    std::int64_t pos = 7;
    // Reads the next 32-bit number and moves on. pos is 64 bits wide, so adding a length near 4 GB
    // cannot wrap past the checks.
    auto take32 = [&] {
        if (pos + 4 > n) throw bad();
        const std::uint32_t v = Le32(p + pos);
        pos += 4;
        return v;
    };
    const std::uint32_t vendorLength = take32();
    if (pos + vendorLength > n) throw bad();
    const std::string vendor(reinterpret_cast<const char*>(p + pos), vendorLength);
    pos += vendorLength;
    const std::uint32_t count = take32();
    // Also holds keys that VorbisComments does not write: TagsFromMetadata reads year and
    // description too, so an old one left behind could override the new value.
    static const std::set<std::string> ours = {"title", "artist", "album", "genre", "date", "year", "comment", "description"};
    std::vector<std::string> fields;
    for (std::uint32_t i = 0; i < count; ++i) {
        const std::uint32_t length = take32();
        if (pos + length > n) throw bad();
        std::string field(reinterpret_cast<const char*>(p + pos), length);
        pos += length;
        // A field without an equals sign is its own key, as find gives npos.
        std::string key = field.substr(0, field.find('='));
        for (auto& c : key)
            if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
        if (!ours.count(key)) fields.push_back(std::move(field));
    }
    const auto mine = VorbisComments(tags);
    fields.insert(fields.begin(), mine.begin(), mine.end());

    std::vector<std::uint8_t> packet = {3, 'v', 'o', 'r', 'b', 'i', 's'};
    AppendLe32(packet, static_cast<std::uint32_t>(vendor.size()));
    packet.insert(packet.end(), vendor.begin(), vendor.end());
    AppendLe32(packet, static_cast<std::uint32_t>(fields.size()));
    for (const auto& f : fields) {
        AppendLe32(packet, static_cast<std::uint32_t>(f.size()));
        packet.insert(packet.end(), f.begin(), f.end());
    }
    packet.push_back(1);  // framing bit
    return packet;
}

// The comment packet can change its length, so the three header packets are laid out on new pages,
// while the audio pages are copied and only renumbered. Needs the layout Vorbis prescribes: the
// stream's first page at the start, and audio beginning on a page of its own.
void RewriteOgg(Source& src, PendingFile& out, const AudioTags& tags, const std::wstring& path) {
    ogg_sync_state sync;
    ogg_sync_init(&sync);
    ogg_stream_state in{}, made{};
    bool inOpen = false, madeOpen = false;
    // Frees the libogg states however the function is left, as a throw can come from many places
    // below. It holds references to the flags, so it sees which streams were opened by then.
    struct Cleanup {
        ogg_sync_state& s;
        ogg_stream_state &a, &b;
        bool &aOpen, &bOpen;
        ~Cleanup() {
            ogg_sync_clear(&s);
            if (aOpen) ogg_stream_clear(&a);
            if (bOpen) ogg_stream_clear(&b);
        }
    } cleanup{sync, in, made, inOpen, madeOpen};

    std::int64_t readPos = 0;
    // Gives the next page, feeding the sync state up to 64 KB at a time, or false when the file is
    // used up. The page points into the buffer of sync, so it must be written or copied before the
    // next call.
    auto nextPage = [&](ogg_page& page) {
        for (;;) {
            const int rc = ogg_sync_pageout(&sync, &page);
            if (rc == 1) return true;
            // libogg skipped bytes to find a page; going on would lose them from the new file.
            if (rc < 0) throw CannotWrite(path, L"the file is damaged");
            if (readPos >= src.size()) return false;
            const std::int64_t n = std::min<std::int64_t>(1 << 16, src.size() - readPos);
            char* buffer = ogg_sync_buffer(&sync, static_cast<long>(n));
            const auto bytes = src.Read(readPos, n);
            std::memcpy(buffer, bytes.data(), bytes.size());
            ogg_sync_wrote(&sync, static_cast<long>(n));
            readPos += n;
        }
    };

    // The three header packets of the first stream, from its first pages.
    ogg_page page;
    if (!nextPage(page) || !ogg_page_bos(&page)) throw CannotWrite(path, L"the file is damaged");
    const int serial = ogg_page_serialno(&page);
    ogg_stream_init(&in, serial);
    inOpen = true;
    std::vector<std::vector<std::uint8_t>> headers;
    std::vector<std::int64_t> granules;
    int headerPages = 0;
    while (headers.size() < 3) {
        if (ogg_page_serialno(&page) == serial) {
            // Counted for the renumbering at the end: so many old pages are replaced by madePages
            // new ones.
            ++headerPages;
            if (ogg_stream_pagein(&in, &page) != 0) throw CannotWrite(path, L"the file is damaged");
            ogg_packet packet;
            while (headers.size() < 3) {
                const int rc = ogg_stream_packetout(&in, &packet);
                if (rc == 0) break;
                if (rc < 0) throw CannotWrite(path, L"the file is damaged");
                // Copied, because libogg owns the packet's memory and may reuse it with the next
                // page.
                headers.emplace_back(packet.packet, packet.packet + packet.bytes);
            }
            if (headers.size() == 3) {
                // The audio starts on a page of its own; a header page that
                // also holds audio cannot be taken apart here.
                ogg_packet more;
                if (ogg_stream_packetpeek(&in, &more) != 0) throw CannotWrite(path, L"the file is damaged");
                break;
            }
        } else {
            // Pages of other streams are refused only up to the third header; later ones are
            // copied unchanged.
            throw CannotWrite(path, L"its streams are interleaved");
        }
        if (!nextPage(page)) throw CannotWrite(path, L"the file is damaged");
    }
    ogg_packet old{};
    old.packet = headers[1].data();
    old.bytes = static_cast<long>(headers[1].size());
    auto comment = CommentPacket(old, tags, path);

    ogg_stream_init(&made, serial);
    madeOpen = true;
    int madePages = 0;
    auto writePage = [&](const ogg_page& pg) {
        out.Write(pg.header, static_cast<std::size_t>(pg.header_len));
        out.Write(pg.body, static_cast<std::size_t>(pg.body_len));
    };
    for (int i = 0; i < 3; ++i) {
        ogg_packet packet{};
        packet.packet = i == 1 ? comment.data() : headers[static_cast<std::size_t>(i)].data();
        packet.bytes = static_cast<long>(i == 1 ? comment.size() : headers[static_cast<std::size_t>(i)].size());
        packet.b_o_s = i == 0;
        packet.packetno = i;
        packet.granulepos = 0;
        ogg_stream_packetin(&made, &packet);
        // Vorbis wants the first header alone on its page and the audio to begin on a fresh one,
        // so pages are closed after packets 0 and 2; comment and setup may share.
        if (i == 0 || i == 2) {
            ogg_page pg;
            while (ogg_stream_flush(&made, &pg)) {
                writePage(pg);
                ++madePages;
            }
        }
    }
    // Every later page is copied; those of the first stream get their new
    // sequence numbers.
    while (nextPage(page)) {
        if (ogg_page_serialno(&page) == serial) {
            // If the old headers took 2 pages and the new ones take 3, old page 2 becomes 2 - 2 +
            // 3 = 3, right after the new pages 0 to 2.
            const long sequence = ogg_page_pageno(&page) - headerPages + madePages;
            // The sequence number lies at byte 18 of the page header and is covered by the
            // checksum, which therefore comes after it.
            PutLe32(page.header + 18, static_cast<std::uint32_t>(sequence));
            ogg_page_checksum_set(&page);
        }
        writePage(page);
    }
}

// --- ASF (WMA) ----------------------------------------------------------------

constexpr std::uint8_t kAsfHeader[16] = {0x30, 0x26, 0xB2, 0x75, 0x8E, 0x66, 0xCF, 0x11,
                                         0xA6, 0xD9, 0x00, 0xAA, 0x00, 0x62, 0xCE, 0x6C};
constexpr std::uint8_t kAsfContentDescription[16] = {0x33, 0x26, 0xB2, 0x75, 0x8E, 0x66, 0xCF, 0x11,
                                                     0xA6, 0xD9, 0x00, 0xAA, 0x00, 0x62, 0xCE, 0x6C};
constexpr std::uint8_t kAsfExtendedContent[16] = {0x40, 0xA4, 0xD0, 0xD2, 0x07, 0xE3, 0xD2, 0x11,
                                                  0x97, 0xF0, 0x00, 0xA0, 0xC9, 0x5E, 0xA8, 0x50};
constexpr std::uint8_t kAsfFileProperties[16] = {0xA1, 0xDC, 0xAB, 0x8C, 0x47, 0xA9, 0xCF, 0x11,
                                                 0x8E, 0xE4, 0x00, 0xC0, 0x4F, 0x79, 0xD6, 0xD1};

// The lengths in the file count the closing zero as well: a text of 7 characters gives 16 bytes.
std::vector<std::uint8_t> Utf16z(const std::wstring& text) {
    std::vector<std::uint8_t> out;
    for (wchar_t c : text) AppendLe16(out, static_cast<unsigned>(c));
    AppendLe16(out, 0);
    return out;
}

// Makes a descriptor name comparable with the set of names to replace. Anything beyond ASCII
// becomes a question mark and so matches no name there.
std::string AsciiLower(const std::uint8_t* utf16, std::size_t bytes) {
    std::string out;
    for (std::size_t i = 0; i + 1 < bytes; i += 2) {
        const unsigned c = utf16[i] | (utf16[i + 1] << 8);
        if (c == 0) break;
        out.push_back(c < 0x80 ? static_cast<char>(c >= 'A' && c <= 'Z' ? c - 'A' + 'a' : c) : '?');
    }
    return out;
}

// Rebuilds the header object in memory and copies everything behind it unchanged. Three kinds of
// size must agree in the end: that of each object, that of the header and the file size in the
// file properties object.
void RewriteAsf(Source& src, PendingFile& out, const AudioTags& tags, const std::wstring& path) {
    auto bad = [&] { return CannotWrite(path, L"the file is damaged"); };
    const auto head = src.Read(0, 30);
    if (std::memcmp(head.data(), kAsfHeader, 16) != 0) throw bad();
    const std::uint64_t headerSize = Le64(head.data() + 16);
    if (headerSize < 30 || headerSize > static_cast<std::uint64_t>(src.size()) || headerSize > (64u << 20))
        throw bad();
    const auto header = src.Read(0, static_cast<std::int64_t>(headerSize));
    const std::uint32_t count = Le32(header.data() + 24);

    // The objects of the header, without the old tags.
    std::vector<std::vector<std::uint8_t>> objects;
    std::vector<std::uint8_t> oldContent;
    // An index, not a pointer, because objects moves its elements as it grows; SIZE_MAX stands for
    // none found.
    std::size_t fileProperties = SIZE_MAX;
    std::size_t pos = 30;
    for (std::uint32_t i = 0; i < count; ++i) {
        if (pos + 24 > header.size()) throw bad();
        const std::uint64_t size = Le64(header.data() + pos + 16);
        // Compared with what is left instead of being added to pos, which a huge 64-bit size could
        // wrap.
        if (size < 24 || size > header.size() - pos) throw bad();
        std::vector<std::uint8_t> object(header.begin() + static_cast<std::ptrdiff_t>(pos),
                                         header.begin() + static_cast<std::ptrdiff_t>(pos + size));
        pos += size;
        if (std::memcmp(object.data(), kAsfContentDescription, 16) == 0) {
            oldContent = std::move(object);
            continue;
        }
        if (std::memcmp(object.data(), kAsfExtendedContent, 16) == 0) {
            // Keep the descriptors that are not ours.
            static const std::set<std::string> ours = {"title",         "author",   "artist",  "description",
                                                       "comment",       "album",    "genre",   "date",
                                                       "wm/albumtitle", "wm/genre", "wm/year", "wm/genreid"};
            std::vector<std::uint8_t> kept;
            unsigned keptCount = 0;
            std::size_t p = 26;
            if (object.size() < 26) throw bad();
            const unsigned descriptors = object[24] | (object[25] << 8);
            for (unsigned d = 0; d < descriptors; ++d) {
                const std::size_t start = p;
                if (p + 2 > object.size()) throw bad();
                const unsigned nameLength = object[p] | (object[p + 1] << 8);
                // A descriptor is name length, name, value type, value length, value. The 4 covers
                // type and value length, so the read of the length below stays inside the object.
                if (p + 2 + nameLength + 4 > object.size()) throw bad();
                const std::string name = AsciiLower(object.data() + p + 2, nameLength);
                p += 2 + nameLength + 2;
                const unsigned valueLength = object[p] | (object[p + 1] << 8);
                p += 2 + valueLength;
                if (p > object.size()) throw bad();
                if (!ours.count(name)) {
                    kept.insert(kept.end(), object.begin() + static_cast<std::ptrdiff_t>(start),
                                object.begin() + static_cast<std::ptrdiff_t>(p));
                    ++keptCount;
                }
            }
            // With no foreign descriptor left the object is dropped; a new one is made below if
            // there are WM fields to write.
            if (keptCount > 0) {
                std::vector<std::uint8_t> rebuilt(object.begin(), object.begin() + 24);
                AppendLe16(rebuilt, keptCount);
                rebuilt.insert(rebuilt.end(), kept.begin(), kept.end());
                PutLe64(rebuilt.data() + 16, rebuilt.size());
                objects.push_back(std::move(rebuilt));
            }
            continue;
        }
        if (std::memcmp(object.data(), kAsfFileProperties, 16) == 0) {
            // The file size field set at the end takes bytes 40 to 47.
            if (object.size() < 48) throw bad();
            fileProperties = objects.size();
        }
        objects.push_back(std::move(object));
    }

    // Title, author and description, keeping the old copyright and rating.
    std::wstring copyright, rating;
    if (oldContent.size() >= 34) {
        std::size_t p = 34;
        std::array<unsigned, 5> lengths{};
        for (int k = 0; k < 5; ++k) lengths[static_cast<std::size_t>(k)] = oldContent[24 + 2 * k] | (oldContent[25 + 2 * k] << 8);
        std::array<std::wstring, 5> texts;
        // Stops at the first text that would run past the object; it and the later ones stay
        // empty.
        for (int k = 0; k < 5 && p + lengths[static_cast<std::size_t>(k)] <= oldContent.size(); ++k) {
            for (std::size_t i = 0; i + 1 < lengths[static_cast<std::size_t>(k)]; i += 2) {
                const wchar_t c = static_cast<wchar_t>(oldContent[p + i] | (oldContent[p + i + 1] << 8));
                if (c == 0) break;
                texts[static_cast<std::size_t>(k)].push_back(c);
            }
            p += lengths[static_cast<std::size_t>(k)];
        }
        copyright = texts[2];
        rating = texts[4];
    }
    if (!tags.title.empty() || !tags.artist.empty() || !tags.comment.empty() || !copyright.empty() ||
        !rating.empty()) {
        std::vector<std::uint8_t> object(kAsfContentDescription, kAsfContentDescription + 16);
        object.resize(24);
        std::vector<std::uint8_t> body;
        const std::array<const std::wstring*, 5> texts = {&tags.title, &tags.artist, &copyright, &tags.comment, &rating};
        for (const std::wstring* text : texts) {
            const auto bytes = text->empty() ? std::vector<std::uint8_t>() : Utf16z(*text);
            AppendLe16(object, static_cast<unsigned>(bytes.size()));
            body.insert(body.end(), bytes.begin(), bytes.end());
        }
        object.insert(object.end(), body.begin(), body.end());
        PutLe64(object.data() + 16, object.size());
        objects.push_back(std::move(object));
    }
    std::vector<std::pair<std::string, std::string>> extended;
    // The names without this prefix belong in the content description object built above.
    for (const auto& attribute : AsfAttributes(tags))
        if (attribute.first.rfind("WM/", 0) == 0) extended.push_back(attribute);
    if (!extended.empty()) {
        // Merged into a kept extended object when there is one.
        std::vector<std::uint8_t>* target = nullptr;
        for (auto& o : objects)
            if (std::memcmp(o.data(), kAsfExtendedContent, 16) == 0) target = &o;
        if (!target) {
            std::vector<std::uint8_t> object(kAsfExtendedContent, kAsfExtendedContent + 16);
            object.resize(24);
            AppendLe16(object, 0);
            objects.push_back(std::move(object));
            // Nothing is added to objects after this, so the pointer stays valid.
            target = &objects.back();
        }
        unsigned n = (*target)[24] | ((*target)[25] << 8);
        for (const auto& [key, value] : extended) {
            const auto name = Utf16z(UTF8Decode(key));
            const auto text = Utf16z(UTF8Decode(value));
            AppendLe16(*target, static_cast<unsigned>(name.size()));
            target->insert(target->end(), name.begin(), name.end());
            AppendLe16(*target, 0);  // a text value
            AppendLe16(*target, static_cast<unsigned>(text.size()));
            target->insert(target->end(), text.begin(), text.end());
            ++n;
        }
        (*target)[24] = static_cast<std::uint8_t>(n);
        (*target)[25] = static_cast<std::uint8_t>(n >> 8);
        PutLe64(target->data() + 16, target->size());
    }

    std::uint64_t newHeaderSize = 30;
    for (const auto& o : objects) newHeaderSize += o.size();
    const std::uint64_t rest = static_cast<std::uint64_t>(src.size()) - headerSize;
    // Done when the sizes of all objects are final; the field has a fixed width, so filling it in
    // changes none of them.
    if (fileProperties != SIZE_MAX) PutLe64(objects[fileProperties].data() + 40, newHeaderSize + rest);
    std::vector<std::uint8_t> top(header.begin(), header.begin() + 30);
    PutLe64(top.data() + 16, newHeaderSize);
    PutLe32(top.data() + 24, static_cast<std::uint32_t>(objects.size()));
    out.Write(top.data(), top.size());
    for (const auto& o : objects) out.Write(o.data(), o.size());
    src.CopyTo(out, static_cast<std::int64_t>(headerSize), static_cast<std::int64_t>(rest));
}

}  // namespace

// Finds out the format by opening the file as audio, rewrites it into a PendingFile and commits
// that only after the whole rewrite went through; an exception on the way skips the Commit.
void WriteTagsToFile(const std::wstring& path, const AudioTags& tags) {
    std::string kind;
    try {
        AudioFileDecoder probe(path);
        kind = probe.containerName();
    } catch (const EAudioError& e) {
        // Cuts the decoder's own opening words and path, so that the message does not name the
        // path twice.
        const std::wstring prefix = L"cannot open \"" + path + L"\": ";
        const std::wstring& m = e.Message();
        throw CannotWrite(path, m.rfind(prefix, 0) == 0 ? m.substr(prefix.size()) : m);
    }
    if (kind != "wav" && kind != "mp3" && kind != "ogg" && kind != "asf") return;
    // The new file takes the old one's place by a rename, which a read-only
    // file would not stop: refuse it here.
    std::error_code ec;
    // With an error code the query does not throw; if it fails, the check is passed over and the
    // rewrite is tried all the same.
    const auto perms = std::filesystem::status(std::filesystem::path(path), ec).permissions();
    if (!ec && (perms & std::filesystem::perms::owner_write) == std::filesystem::perms::none)
        throw CannotWrite(path, L"the file is read-only");
    try {
        Source src(path);
        PendingFile out(path);
        if (kind == "wav")
            RewriteWav(src, out, tags, path);
        else if (kind == "mp3")
            RewriteMp3(src, out, tags);
        else if (kind == "ogg")
            RewriteOgg(src, out, tags, path);
        else
            RewriteAsf(src, out, tags, path);
        // Windows does not let a file be replaced while it is held open this way, so the source is
        // closed before the commit.
        src.Close();
        out.Commit(true);
    } catch (const EAudioError& e) {
        const std::wstring prefix = L"cannot write tags into";
        if (e.Message().rfind(prefix, 0) == 0) throw;
        // PendingFile's "cannot save "path": reason".
        const std::wstring& m = e.Message();
        const auto colon = m.find(L"\": ");
        // From cannot save "a.wav": disk full this keeps disk full, as the 3 skips the quote,
        // colon and blank.
        throw CannotWrite(path, colon != std::wstring::npos ? m.substr(colon + 3) : m);
    }
}
