// Tags of an audio file (title, artist, album, genre, year, comment) and how
// each output format stores them, in the form other programs read:
//   WAV  a LIST chunk of type INFO after the audio (INAM title, IART artist,
//        IPRD album, IGNR genre name, ICRD year, ICMT comment), as UTF-8.
//   MP3  an ID3v2.3 tag before the first frame (TIT2, TPE1, TALB, TCON with
//        the genre name, TYER, COMM in "eng" with an empty description;
//        ISO-8859-1 where the text allows, else UTF-16 with a byte order
//        mark) and an ID3v1.1 tag at the end (ISO-8859-1, cut to its fields,
//        the genre number).
//   OGG  Vorbis comments (TITLE, ARTIST, ALBUM, GENRE, DATE, COMMENT), UTF-8.
//   WMA  ASF attributes: Title, Author and Description in the content
//        description object; WM/AlbumTitle, WM/Genre and WM/Year in the
//        extended content description object (a file the engine saves
//        repeats the first three there, as FFmpeg's ASF writer does; writing
//        tags into an existing file leaves them out).
// Reading takes the same fields from whatever the file holds (FFmpeg's
// reading of ID3v2, Vorbis comments, ASF attributes and INFO lists; an MP3's
// ID3v1 tag fills what its ID3v2 tag leaves empty). Text of an INFO list that
// is not valid UTF-8 is read as Windows-1252.
//
// Empty texts, genre -1 and year 0 mean "not set" and are not written; a set
// of tags where nothing is set writes no tag block at all.
#pragma once

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

struct AudioTags {
    std::wstring title, artist, album, comment;
    // 0..147 into the genre list; -1 none.
    int genre = -1;
    // 0 none.
    int year = 0;

    bool Empty() const {
        return title.empty() && artist.empty() && album.empty() && comment.empty() && genre < 0 && year == 0;
    }
    bool operator==(const AudioTags& o) const {
        return title == o.title && artist == o.artist && album == o.album && comment == o.comment &&
               genre == o.genre && year == o.year;
    }
    bool operator!=(const AudioTags& o) const { return !(*this == o); }
};

constexpr int kGenreCount = 148;
// The name of a genre number, empty outside 0..147.
std::wstring GenreName(int genre);
// The number of a genre given as its name (letter case ignored), as a number
// ("17"), or in ID3's "(17)" form; a name outside the list gives 12 ("Other"),
// an empty text -1.
int GenreFromText(const std::wstring& text);

// Tags from the key/value pairs a demuxer found (keys in any letter case:
// title, artist/author, album/wm/albumtitle, genre/wm/genre,
// date/year/wm/year, comment/description), values in UTF-8.
AudioTags TagsFromMetadata(const std::vector<std::pair<std::string, std::string>>& metadata);

// Text of a tag value in UTF-8 (Windows-1252 when the bytes are not UTF-8).
std::wstring TagText(const std::string& bytes);

// The tags of an ID3v1 (or v1.1) tag: 128 bytes starting "TAG", the last of
// an MP3 file. Texts end at their first zero byte, are read in the ANSI code
// page and lose outer blanks; the year counts when it is four digits; genre
// byte 255 is none, numbers beyond the list are "Other". Anything but such a
// tag gives no tags.
AudioTags TagsFromId3v1(const std::uint8_t* data, std::size_t size);
// Fills the fields of tags that are not set from id3v1 (every field id3v1
// sets, when replace).
void FillFromId3v1(AudioTags& tags, const AudioTags& id3v1, bool replace);

// The bytes of each format's tag blocks (empty when nothing is set).
std::vector<std::uint8_t> WavInfoChunk(const AudioTags& tags);
std::vector<std::uint8_t> Id3v2Tag(const AudioTags& tags);
std::vector<std::uint8_t> Id3v1Tag(const AudioTags& tags);
// The Vorbis comment fields as "KEY=value" in UTF-8.
std::vector<std::string> VorbisComments(const AudioTags& tags);
// FFmpeg metadata keys and values for the ASF muxer.
std::vector<std::pair<std::string, std::string>> AsfAttributes(const AudioTags& tags);

// Writes the tags into an existing WAV, MP3, OGG or WMA file (recognised by
// its content), replacing the tags it had and keeping its audio byte for
// byte. The new file is written beside it and replaces it only when complete;
// any failure leaves the file as it was. A file of another format (AIFF,
// Musepack, header-less audio) is left unchanged. Raises EAudioError
// "cannot write tags into "path": reason".
void WriteTagsToFile(const std::wstring& path, const AudioTags& tags);
