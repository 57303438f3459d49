// Tags: the genre list, tags saved with a document and read back in WAV, MP3,
// OGG and WMA (also non-ASCII text), tags written into existing files, and
// files that cannot take them.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>

#include <windows.h>

#include "engine/editor/audioeditor.h"
#include "engine/document/audioinformation.h"
#include "engine/document/tags.h"
#include "tests/support/testaudio.h"

using testaudio::Contents;

namespace {

// The loops below run once for each entry. A format added here also needs its own case in
// Extension, whose default names the file .wma.
const int kFormats[] = {kFormatWav, kFormatMp3, kFormatOgg, kFormatWma};

std::wstring Extension(int format) {
    switch (format) {
    case kFormatWav: return L".wav";
    case kFormatMp3: return L".mp3";
    case kFormatOgg: return L".ogg";
    default: return L".wma";
    }
}

// The two sets differ in all six fields, so when one overwrites the other
// (WrittenIntoExistingFilesOfEveryFormat) a field left behind is noticed. The unicode set mixes
// accented Latin, Greek and CJK letters, which no single ANSI code page holds together, and its
// genre 147 is the last one with a name.
AudioTags SampleTags(bool unicode) {
    AudioTags t;
    t.title = unicode ? L"Gr\u00fc\u00dfe aus K\u00f6ln \u2013 \u6771\u4eac" : L"Morning Song";
    t.artist = unicode ? L"\u00c9milie \u0160imkov\u00e1" : L"The Testers";
    t.album = unicode ? L"\u0391\u03bb\u03c6\u03b1 \u0392\u03ae\u03c4\u03b1" : L"Generated Tones";
    t.genre = unicode ? 147 : 17;
    t.year = unicode ? 1999 : 2024;
    t.comment = unicode ? L"Kommentar \u2665 \u00fcber alles" : L"A comment, with punctuation!";
    return t;
}

void SetTags(IAudioEditor2FileInfo& info, const AudioTags& t) {
    info.SetTitle(t.title);
    info.SetArtist(t.artist);
    info.SetAlbum(t.album);
    info.SetGenre(t.genre);
    info.SetYear(t.year);
    info.SetComment(t.comment);
}

// Starts from a default AudioTags and fills the same six fields that SetTags writes, so whole
// structs can be compared with ==. Both functions have to cover the same fields, or a round trip
// compares a value with a default.
AudioTags GetTags(IAudioEditor2FileInfo& info) {
    AudioTags t;
    t.title = info.GetTitle();
    t.artist = info.GetArtist();
    t.album = info.GetAlbum();
    t.genre = info.GetGenre();
    t.year = info.GetYear();
    t.comment = info.GetComment();
    return t;
}

// One line for a failure message, narrowed for the narrow stream. The ascii sample gives [Morning
// Song|The Testers|Generated Tones|17|2024|A comment, with punctuation!], and an empty album shows
// as two neighbouring bars.
std::string Show(const AudioTags& t) {
    return testaudio::Narrow(L"[" + t.title + L"|" + t.artist + L"|" + t.album + L"|" + std::to_wstring(t.genre) +
                             L"|" + std::to_wstring(t.year) + L"|" + t.comment + L"]");
}

// One second of stereo, 44100 frames. It sets no tags, which
// AFileWithoutTagsReadsAsNoneAndSavesNone relies on.
void MakeTone(TAudioEditor2& editor) {
    editor.NewFile(44100, 2);
    editor.InsertSamples(testaudio::Tone(44100, 2, 44100, 1000.0, 0.5));
}

}  // namespace

TEST(Genres, TheListAndItsNames) {
    TAudioEditor2 editor;
    EXPECT_EQ(editor.GetFileInfo().GetGenreName(0), L"Blues");
    EXPECT_EQ(editor.GetFileInfo().GetGenreName(17), L"Rock");
    EXPECT_EQ(editor.GetFileInfo().GetGenreName(79), L"Hard Rock");
    EXPECT_EQ(editor.GetFileInfo().GetGenreName(147), L"Synthpop");
    // Past the last name and below zero the answer is an empty text, so the value for no genre,
    // -1, can be looked up like any other.
    EXPECT_EQ(editor.GetFileInfo().GetGenreName(148), L"");
    EXPECT_EQ(editor.GetFileInfo().GetGenreName(-1), L"");
    // The round trip also shows that no two genres share a name: both would come back as one
    // index, and one of the two would fail.
    for (int i = 0; i < kGenreCount; ++i) {
        SCOPED_TRACE(i);
        EXPECT_FALSE(GenreName(i).empty());
        EXPECT_EQ(GenreFromText(GenreName(i)), i);
    }
    struct Case {
        const wchar_t* text;
        int genre;
    };
    // Names match without regard to case, and a number is taken bare or in brackets. Unknown text
    // (Chiptune) and a number past the list (300) give 12, while empty or blank text gives -1, so
    // an unknown genre stays distinct from none.
    for (const Case& c : {Case{L"rock", 17}, Case{L"(17)", 17}, Case{L"(17)Rock", 17}, Case{L"52", 52},
                          Case{L"Chiptune", 12}, Case{L"", -1}, Case{L"  ", -1}, Case{L"300", 12}}) {
        SCOPED_TRACE(testaudio::Narrow(c.text));
        EXPECT_EQ(GenreFromText(c.text), c.genre);
    }
}

// A year below 1000 (read from "0042") is written with its four digits, so
// that reading the written tags gives it back instead of no year.
TEST(Tags, YearsBelowAThousandKeepFourDigitsInEveryForm) {
    // Reading turns "0042" into the number 42, which has lost its leading zeros, so each writer
    // below has to put them back.
    const AudioTags read = TagsFromMetadata({{"date", "0042"}, {"title", "Old"}});
    ASSERT_EQ(read.year, 42);
    const auto vorbis = VorbisComments(read);
    EXPECT_NE(std::find(vorbis.begin(), vorbis.end(), "DATE=0042"), vorbis.end());
    // The ASF form is checked by reading it back: the whole struct must return, the title
    // included.
    EXPECT_EQ(TagsFromMetadata(AsfAttributes(read)), read);
    const auto v1 = Id3v1Tag(read);
    ASSERT_EQ(v1.size(), 128u);
    // The year follows the three letters TAG and three fields of 30 bytes: 3 + 3 * 30 = 93, and
    // its four digits end before byte 97.
    EXPECT_EQ(std::string(v1.begin() + 93, v1.begin() + 97), "0042");
    const auto wav = WavInfoChunk(read);
    const std::string chunk(wav.begin(), wav.end());
    // Name, a little-endian size of 5 (four digits and the closing zero) and the text make 13
    // bytes. The length is passed because the literal alone would end at its first zero. The
    // literal is split before 0042 because an octal escape takes up to three digits and would
    // swallow the first two of them.
    EXPECT_NE(chunk.find(std::string("ICRD\x05\0\0\0" "0042\0", 13)), std::string::npos);
    const auto v2 = Id3v2Tag(read);
    const std::string tag(v2.begin(), v2.end());
    // Here the size is big-endian and its 5 counts an encoding byte and the four digits, with no
    // closing zero. Name 4, size 4, flags 2, encoding 1 and digits 4 make the 15 bytes.
    EXPECT_NE(tag.find(std::string("TYER\0\0\0\x05\0\0\0" "0042", 15)), std::string::npos);
}

TEST(Tags, SavedWithTheDocumentAndReadBackInEveryFormat) {
    for (bool unicode : {false, true}) {
        const AudioTags tags = SampleTags(unicode);
        for (int format : kFormats) {
            SCOPED_TRACE(testaudio::Narrow(Extension(format)) + (unicode ? " unicode" : " ascii"));
            // A new editor for each format, so no tag can be left over from the round before.
            TAudioEditor2 editor;
            MakeTone(editor);
            SetTags(editor.GetFileInfo(), tags);
            const std::wstring path = testaudio::ScratchFile(L"tagged" + Extension(format));
            editor.SaveFile(path, false, format);
            TAudioEditor2 reader;
            reader.OpenFile(path, 0);
            EXPECT_EQ(GetTags(reader.GetFileInfo()), tags) << Show(GetTags(reader.GetFileInfo()));
            // The same file through the second reader, which must give the same tags without going
            // through the editor.
            TAudioInformation2 information;
            information.ReadFile(path);
            EXPECT_EQ(information.tags(), tags);
        }
    }
}

TEST(Tags, ANewDocumentsDefaultTagsAreWritten) {
    TAudioEditor2 editor;
    MakeTone(editor);
    // What the main window sets for a new document.
    auto& info = editor.GetFileInfo();
    info.SetTitle(L"Untitled");
    info.SetArtist(L"Unknown Artist");
    info.SetAlbum(L"Unknown Album");
    // Genre 0 is a real genre, so code that took 0 for "not set" would fail here.
    info.SetGenre(0);
    info.SetYear(2026);
    info.SetComment(L"Created by Audio Editor (http://www.example.com)");
    const AudioTags expected = GetTags(info);
    // One editor is saved once per format, so a save that changed the document's own tags would
    // show in the files written after it.
    for (int format : kFormats) {
        SCOPED_TRACE(format);
        const std::wstring path = testaudio::ScratchFile(L"new" + Extension(format));
        editor.SaveFile(path, false, format);
        TAudioEditor2 reader;
        reader.OpenFile(path, 0);
        EXPECT_EQ(GetTags(reader.GetFileInfo()), expected) << Show(GetTags(reader.GetFileInfo()));
        EXPECT_EQ(reader.GetFileInfo().GetGenreName(reader.GetFileInfo().GetGenre()), L"Blues");
    }
}

TEST(Tags, AFileWithoutTagsReadsAsNoneAndSavesNone) {
    TAudioEditor2 editor;
    MakeTone(editor);
    const std::wstring path = testaudio::ScratchFile(L"plain.wav");
    editor.SaveFile(path, false, kFormatWav);
    TAudioEditor2 reader;
    reader.OpenFile(path, 0);
    // Nothing was set after NewFile, so a default AudioTags must come back, with genre -1 rather
    // than 0.
    EXPECT_EQ(GetTags(reader.GetFileInfo()), AudioTags{});
    EXPECT_EQ(reader.GetFileInfo().GetGenre(), -1);
    const auto bytes = testaudio::ReadBytes(path);
    EXPECT_EQ(std::search(bytes.begin(), bytes.end(), std::begin("LIST"), std::end("LIST") - 1), bytes.end());
}

// Tags that other programs wrote: an INFO list in Windows-1252 and an MP3
// with only the old fixed-size tag at its end.
TEST(Tags, TagsInTheFormsOtherProgramsWriteAreRead) {
    {
        const std::wstring path = testaudio::ScratchFile(L"ansi.wav");
        // 800 mono samples of 16 bits fill 1600 bytes, an even number, so the list appended below
        // needs no pad byte in front of it.
        testaudio::WriteWav(path, testaudio::WavEncoding::S16, 8000, 1, testaudio::Tone(8000, 1, 800, 500.0));
        auto bytes = testaudio::ReadBytes(path);
        // The quotation marks 0x93 and 0x94 tell Windows-1252 from Latin-1, where these two bytes
        // are control characters.
        const std::string title = "Caf\xe9 \x93quoted\x94";  // Windows-1252
        std::vector<std::uint8_t> list = {'L', 'I', 'S', 'T', 0, 0, 0, 0, 'I', 'N', 'F', 'O', 'I', 'N', 'A', 'M'};
        // The size counts the closing zero: 13 characters and 1 give 14. It is stored low byte
        // first, as in the rest of a RIFF file.
        const auto size = static_cast<std::uint32_t>(title.size() + 1);
        for (int i = 0; i < 4; ++i) list.push_back(static_cast<std::uint8_t>(size >> (8 * i)));
        list.insert(list.end(), title.begin(), title.end());
        list.push_back(0);
        // RIFF chunks start at even offsets. A pad byte would not count in the size of INAM but
        // would in that of the LIST around it, so listSize is taken afterwards. Here the list has
        // 34 bytes, needs no pad, and listSize is 26.
        if (list.size() & 1u) list.push_back(0);
        const auto listSize = static_cast<std::uint32_t>(list.size() - 8);
        for (int i = 0; i < 4; ++i) list[4 + i] = static_cast<std::uint8_t>(listSize >> (8 * i));
        bytes.insert(bytes.end(), list.begin(), list.end());
        // The outer size must grow with the list, or a reader that keeps to it would stop before
        // the new chunk.
        const auto riff = static_cast<std::uint32_t>(bytes.size() - 8);
        for (int i = 0; i < 4; ++i) bytes[4 + i] = static_cast<std::uint8_t>(riff >> (8 * i));
        testaudio::WriteBytes(path, bytes);
        TAudioEditor2 reader;
        reader.OpenFile(path, 0);
        EXPECT_EQ(reader.GetFileInfo().GetTitle(), L"Caf\u00e9 \u201cquoted\u201d");
    }
    {
        TAudioEditor2 editor;
        MakeTone(editor);
        const std::wstring path = testaudio::ScratchFile(L"v1.mp3");
        editor.SaveFile(path, false, kFormatMp3);
        auto bytes = testaudio::ReadBytes(path);
        // Album and comment stay empty and must be read back empty. The title has 18 characters
        // and fits the 30-byte field; a longer one than the field could not come back whole.
        AudioTags t;
        t.title = L"Only the old tag \u00e9";
        t.artist = L"Somebody";
        t.genre = 8;
        t.year = 1987;
        const auto v1 = Id3v1Tag(t);
        // A reader looks for an ID3v1 tag in the last 128 bytes of a file, so it has to be the
        // last thing appended.
        bytes.insert(bytes.end(), v1.begin(), v1.end());
        testaudio::WriteBytes(path, bytes);
        TAudioEditor2 reader;
        reader.OpenFile(path, 0);
        EXPECT_EQ(GetTags(reader.GetFileInfo()), t) << Show(GetTags(reader.GetFileInfo()));
    }
}

namespace {

// An ID3v1.1 tag (track 1) of the given field bytes.
std::vector<std::uint8_t> Id3v1Bytes(const std::string& title, const std::string& artist, const std::string& album,
                                     const std::string& year, const std::string& comment, int genre) {
    // The fields have fixed places: 3 + 30 + 30 + 30 + 4 + 28 = 125 bytes, and the zero, the track
    // and the genre bring the tag to 128.
    std::vector<std::uint8_t> tag = {'T', 'A', 'G'};
    // Pads short text with zeros and cuts long text at size, so the fields after it keep their
    // offsets.
    auto field = [&](const std::string& text, std::size_t size) {
        for (std::size_t i = 0; i < size; ++i) tag.push_back(i < text.size() ? static_cast<std::uint8_t>(text[i]) : 0);
    };
    field(title, 30);
    field(artist, 30);
    field(album, 30);
    field(year, 4);
    field(comment, 28);
    // A zero in this place, the 29th byte of the old 30-byte comment, marks version 1.1 and makes
    // the next byte a track number.
    tag.push_back(0);
    tag.push_back(1);
    tag.push_back(static_cast<std::uint8_t>(genre));
    return tag;
}

// An ID3v2 frame: its four-letter name, flags and body (sizes below 128, so
// that version 3's plain and version 4's sync-safe sizes are the same bytes).
std::string Id3v2Frame(const char* id, int flags, const std::string& body) {
    // The header has 10 bytes: the name, four of size, two of flags. The size leaves the header
    // out: "Title in ID3v2" with its encoding byte gives 15, and the whole frame 25 bytes.
    std::string frame = id;
    frame += {'\0', '\0', '\0', static_cast<char>(body.size()), static_cast<char>(flags >> 8),
              static_cast<char>(flags & 0xFF)};
    return frame + body;
}

// The header has 10 bytes: ID3, version, revision, flags and four of size. Only the last size byte
// is filled, so the frames together must stay below 128 bytes; the longest set used below has 86.
std::vector<std::uint8_t> Id3v2Bytes(int version, const std::string& frames) {
    std::string tag = {'I', 'D', '3', static_cast<char>(version), '\0', '\0', '\0', '\0', '\0',
                       static_cast<char>(frames.size())};
    tag += frames;
    return std::vector<std::uint8_t>(tag.begin(), tag.end());
}

}  // namespace

// An MP3 whose ID3v2 tag lacks fields, or whose comment frame FFmpeg does not
// take as the comment (one with a description, an encrypted one), gets them
// from its ID3v1 tag, read in the ANSI code page; saving keeps them, in the
// new ID3v2 tag as well.
TEST(Tags, AnMp3TakesWhatItsId3v2TagLacksFromItsId3v1Tag) {
    TAudioEditor2 maker;
    MakeTone(maker);
    const std::wstring plain = testaudio::ScratchFile(L"plain.mp3");
    maker.SaveFile(plain, false, kFormatMp3);
    // The bare audio is kept so that each case can put its own tags around it. The checks after it
    // make sure that it carries neither kind of tag yet.
    const auto audio = testaudio::ReadBytes(plain);
    ASSERT_GT(audio.size(), 1000u);
    ASSERT_NE(std::string(audio.begin(), audio.begin() + 3), "ID3");
    ASSERT_NE(std::string(audio.end() - 128, audio.end() - 125), "TAG");

    const auto v1 = Id3v1Bytes("Caf\xe9 \x80 Song", "Old Artist", "Old Album", "1999", "comment in ID3v1", 17);
    AudioTags fromV1;
    // Decoded with the engine's function instead of written out, because the meaning of bytes 0xE9
    // and 0x80 depends on the ANSI code page of the machine.
    fromV1.title = AnsiDecode("Caf\xe9 \x80 Song");
    fromV1.artist = L"Old Artist";
    fromV1.album = L"Old Album";
    fromV1.year = 1999;
    fromV1.comment = L"comment in ID3v1";
    fromV1.genre = 17;
    // Title and artist of the ID3v2 tag win; album, year, comment and genre come from ID3v1.
    AudioTags mixed = fromV1;
    mixed.title = L"Title in ID3v2";
    mixed.artist = L"Artist in ID3v2";
    // The zero byte in front of each text is the frame's encoding, ISO-8859-1.
    const std::string titles = Id3v2Frame("TIT2", 0, std::string(1, '\0') + "Title in ID3v2") +
                               Id3v2Frame("TPE1", 0, std::string(1, '\0') + "Artist in ID3v2");
    // Encoding byte, language eng, the description, a zero that ends it, then the text: 25 bytes.
    const std::string described = std::string("\0eng", 4) + "Notes" + '\0' + "skipped comment";
    struct Case {
        const char* name;
        std::vector<std::uint8_t> id3v2;
        AudioTags expected;
    };
    // In version 4 the flag 0x0004 marks a frame as encrypted, and its body then starts with a
    // byte for the method, here 0x80. Version 3 keeps that flag in another bit, so this case needs
    // a version 4 tag.
    const Case cases[] = {
        {"only ID3v1", {}, fromV1},
        {"comment frame with a description", Id3v2Bytes(3, titles + Id3v2Frame("COMM", 0, described)), mixed},
        {"encrypted comment frame",
         Id3v2Bytes(4, titles + Id3v2Frame("COMM", 0x0004, std::string("\x80\0eng\0", 6) + "secret")), mixed},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The order matters: an ID3v2 tag is looked for at the start of the file and an ID3v1 tag
        // at its end, with the audio between them.
        std::vector<std::uint8_t> bytes = c.id3v2;
        bytes.insert(bytes.end(), audio.begin(), audio.end());
        bytes.insert(bytes.end(), v1.begin(), v1.end());
        const std::wstring path = testaudio::ScratchFile(L"id3v1.mp3");
        testaudio::WriteBytes(path, bytes);
        TAudioInformation2 information;
        information.ReadFile(path);
        EXPECT_EQ(information.tags(), c.expected) << Show(information.tags());
        TAudioEditor2 editor;
        editor.OpenFile(path, 0);
        EXPECT_EQ(GetTags(editor.GetFileInfo()), c.expected) << Show(GetTags(editor.GetFileInfo()));
        editor.SaveFile(path, false, kFormatMp3);
        // Without its ID3v1 tag the saved file still has every field.
        auto saved = testaudio::ReadBytes(path);
        // Guards the iterator arithmetic and the resize below, where size - 128 would wrap around
        // for a shorter file.
        ASSERT_GT(saved.size(), 128u);
        ASSERT_EQ(std::string(saved.end() - 128, saved.end() - 125), "TAG");
        saved.resize(saved.size() - 128);
        testaudio::WriteBytes(path, saved);
        TAudioEditor2 reader;
        reader.OpenFile(path, 0);
        EXPECT_EQ(GetTags(reader.GetFileInfo()), c.expected) << Show(GetTags(reader.GetFileInfo()));
    }
}

// The ID3v1 reader on its own: fields end at their first zero byte and lose
// outer blanks, a year is four digits, genre 255 is none and numbers past the
// list are "Other"; anything but a 128-byte "TAG" block gives nothing.
TEST(Tags, Id3v1FieldsAreReadAsTheTagHoldsThem) {
    // Each argument tests one rule. The artist is built with its length of 8, because the literal
    // alone would already end at its zero, and the year has a letter among its digits, which gives
    // 0.
    auto v1 = Id3v1Bytes("  Padded title   ", std::string("Cut\0here", 8), "", "19x9", std::string(28, 'c'), 255);
    AudioTags t = TagsFromId3v1(v1.data(), v1.size());
    EXPECT_EQ(t.title, L"Padded title");
    EXPECT_EQ(t.artist, L"Cut");
    EXPECT_EQ(t.album, L"");
    EXPECT_EQ(t.year, 0);
    EXPECT_EQ(t.comment, std::wstring(28, L'c'));
    EXPECT_EQ(t.genre, -1);
    // Version 1.0: a comment of all 30 bytes.
    v1[125] = 'x';
    v1[126] = 'y';
    v1[127] = 200;
    // Byte 125 is no longer zero, so it and byte 126 are text instead of a marker and a track
    // number: 28 + 2 = 30 characters. Genre 200 lies past the list and gives 12.
    t = TagsFromId3v1(v1.data(), v1.size());
    EXPECT_EQ(t.comment, std::wstring(28, L'c') + L"xy");
    EXPECT_EQ(t.genre, 12);
    v1[127] = 147;
    EXPECT_EQ(TagsFromId3v1(v1.data(), v1.size()).genre, 147);
    EXPECT_TRUE(TagsFromId3v1(v1.data(), 127).Empty());
    v1[0] = 'X';
    EXPECT_TRUE(TagsFromId3v1(v1.data(), v1.size()).Empty());

    // Filling: only what is empty, or every field the tag sets.
    AudioTags own;
    own.title = L"Own";
    own.genre = 3;
    AudioTags old;
    old.title = L"Old";
    old.comment = L"Old comment";
    old.year = 1980;
    AudioTags filled = own;
    // With false, a field that has a value keeps it: title and genre stay, while the empty comment
    // and year are filled.
    FillFromId3v1(filled, old, false);
    EXPECT_EQ(filled.title, L"Own");
    EXPECT_EQ(filled.comment, L"Old comment");
    EXPECT_EQ(filled.year, 1980);
    EXPECT_EQ(filled.genre, 3);
    filled = own;
    // With true, the old title replaces the own one. The old tag's genre was not set, so genre 3
    // stays: an unset field erases nothing.
    FillFromId3v1(filled, old, true);
    EXPECT_EQ(filled.title, L"Old");
    EXPECT_EQ(filled.genre, 3);
}

// The batch converter's copy: tags of one file into another, replacing what
// the target had, its audio untouched.
TEST(Tags, WrittenIntoExistingFilesOfEveryFormat) {
    for (int format : kFormats) {
        SCOPED_TRACE(testaudio::Narrow(Extension(format)));
        TAudioEditor2 editor;
        MakeTone(editor);
        SetTags(editor.GetFileInfo(), SampleTags(false));
        const std::wstring target = testaudio::ScratchFile(L"target" + Extension(format));
        editor.SaveFile(target, false, format);
        TAudioEditor2 before;
        before.OpenFile(target, 0);
        // The reference is the decoded target and not the tone, because a lossy format does not
        // return the tone exactly. Equal samples after the write show that the stored audio is the
        // same.
        const SampleArray audio = Contents(before.document());

        TAudioEditor2 source;
        MakeTone(source);
        SetTags(source.GetFileInfo(), SampleTags(true));
        // The source is OGG for each target, so the tags also have to pass from one format's form
        // into another's.
        const std::wstring sourcePath = testaudio::ScratchFile(L"source.ogg");
        source.SaveFile(sourcePath, false, kFormatOgg);

        TAudioInformation2 information;
        information.SetOptionFlag(true);
        information.ReadFile(sourcePath);
        EXPECT_EQ(information.GetLength(), 44100);
        information.WriteTags(target);
        // Twice: the second write replaces the first, it does not add to it.
        const auto once = testaudio::ReadBytes(target);
        information.WriteTags(target);
        EXPECT_EQ(testaudio::ReadBytes(target), once);

        TAudioEditor2 after;
        after.OpenFile(target, 0);
        EXPECT_EQ(GetTags(after.GetFileInfo()), SampleTags(true)) << Show(GetTags(after.GetFileInfo()));
        EXPECT_EQ(Contents(after.document()), audio);
        EXPECT_EQ(after.GetFileInfo().GetFormatDescription(), before.GetFileInfo().GetFormatDescription());
    }
}

TEST(Tags, AFileThatCannotTakeTagsIsLeftAsItWas) {
    TAudioInformation2 information;
    {
        // The source editor is gone after this block; information keeps the tags it read and
        // writes them in all the cases below.
        TAudioEditor2 source;
        MakeTone(source);
        SetTags(source.GetFileInfo(), SampleTags(false));
        const std::wstring sourcePath = testaudio::ScratchFile(L"tags.wav");
        source.SaveFile(sourcePath, false, kFormatWav);
        information.ReadFile(sourcePath);
    }
    struct Case {
        const char* name;
        std::wstring path;
        std::vector<std::uint8_t> bytes;
        bool readOnly;
    };
    TAudioEditor2 editor;
    MakeTone(editor);
    const std::wstring good = testaudio::ScratchFile(L"good.mp3");
    editor.SaveFile(good, false, kFormatMp3);
    const auto mp3 = testaudio::ReadBytes(good);
    std::vector<Case> cases = {
        {"read-only", testaudio::ScratchFile(L"readonly.mp3"), mp3, true},
        {"not audio", testaudio::ScratchFile(L"text.wav"), {'h', 'e', 'l', 'l', 'o'}, false},
        {"empty", testaudio::ScratchFile(L"empty.ogg"), {}, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        testaudio::WriteBytes(c.path, c.bytes);
        // Set after the bytes are in place, because a read-only file cannot be opened for writing,
        // and taken off below so that the file can be replaced again.
        if (c.readOnly) SetFileAttributesW(c.path.c_str(), FILE_ATTRIBUTE_READONLY);
        try {
            information.WriteTags(c.path);
            ADD_FAILURE() << "wrote";
        } catch (const EAudioError& e) {
            // rfind from position 0 is a test for the start of the text. The reason after the
            // colon differs from case to case and is left open.
            EXPECT_EQ(e.Message().rfind(L"cannot write tags into \"" + c.path + L"\": ", 0), 0u)
                << testaudio::Narrow(e.Message());
        }
        if (c.readOnly) SetFileAttributesW(c.path.c_str(), FILE_ATTRIBUTE_NORMAL);
        EXPECT_EQ(testaudio::ReadBytes(c.path), c.bytes);
    }
    // A file another program holds open without sharing.
    const std::wstring locked = testaudio::ScratchFile(L"locked.mp3");
    testaudio::WriteBytes(locked, mp3);
    // Share mode 0 refuses other opens while this handle lives, so it has to be closed before
    // ReadBytes can look at the file.
    HANDLE handle = CreateFileW(locked.c_str(), GENERIC_READ, 0, nullptr, OPEN_EXISTING, 0, nullptr);
    ASSERT_NE(handle, INVALID_HANDLE_VALUE);
    EXPECT_THROW(information.WriteTags(locked), EAudioError);
    CloseHandle(handle);
    EXPECT_EQ(testaudio::ReadBytes(locked), mp3);
    // No temporary file is left behind.
    for (const auto& entry : std::filesystem::directory_iterator(testaudio::ScratchFolder()))
        EXPECT_EQ(entry.path().filename().wstring().find(L".tmp"), std::wstring::npos)
            << entry.path().filename().string();
    // A format without tags is left untouched, and that is no error.
    const std::wstring aiffLike = testaudio::ScratchFile(L"plain.raw");
    testaudio::WriteBytes(aiffLike, std::vector<std::uint8_t>(400, 0));
    information.WriteTags(aiffLike);
    EXPECT_EQ(testaudio::ReadBytes(aiffLike), std::vector<std::uint8_t>(400, 0));
}
