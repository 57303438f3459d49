// The CD-database entry parser: turns the lines of one entry in xmcd format
// into the disc record, and reads the category index "Cat.idx" of its
// database folder. The parser itself (ParseXmcdEntry, UnescapeXmcd) needs no
// Win32 call and lives in localcddb.cpp; the files (the folder, the index,
// the log) are in localcddb_os.cpp.
#pragma once

#include "cdnet/cddbtypes.h"

#include <array>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

// The kinds of classified entry lines.
enum TEntryKind : std::uint8_t {
    ekNone = 0,
    ekFrameOffset = 1,  // a line of the "Track frame offsets:" block
    ekDiscLength = 2,   // "# Disc length:"
    ekRevision = 3,     // "# Revision:"
    ekDiscId = 4,       // "DISCID="
    ekDiscTitle = 5,    // "DTITLE="
    ekDiscYear = 6,     // "DYEAR="
    ekDiscGenre = 7,    // "DGENRE="
    ekTrackTitle = 8,   // "TTITLEn="
    ekExtendedData = 9, // "EXTD="
    ekTrackExtended = 10, // "EXTTn="
    ekPlayOrder = 11,   // "PLAYORDER="
};

// One classified entry line: the track number for per-track keys and frame
// offsets (otherwise 0) and the line's value.
struct TEntryParseRecord {
    std::uint8_t Kind = ekNone;
    std::int32_t Index = 0;
    std::wstring Value;
};

// The result of ParseXmcdEntry for an incomplete or broken entry.
constexpr int EntryCorrupt = -4;

// An entry value with its escapes resolved: "\n" becomes CR LF, "\t" a tab,
// and any run of backslashes one backslash. Linear in the text's length.
std::wstring UnescapeXmcd(std::wstring_view value);

// Fills info from the entry's lines (info's Category is kept, everything
// else cleared first). Returns 0 when the entry is complete, EntryCorrupt
// otherwise; the fields filled until then stay usable. Track numbers
// outside 0 to 99 and frame offsets beyond the 100th are ignored.
int ParseXmcdEntry(TCDInfo& info, const TEntryArray& lines);

class TLocalCDDB {
public:
    static constexpr int CategoryCount = 26;    // one per letter "a" to "z"
    static constexpr std::size_t MaxCategoryName = 40;

    // The database folder is the current directory.
    TLocalCDDB();

    // Sets the database folder (a backslash is appended unless it ends with
    // one) and reads its category index; when the index is missing from a
    // folder other than the current directory, says so in the folder's
    // "index.log".
    void SetDbPath(const std::wstring& folder);
    void SetClientText(const std::wstring& text) { ClientText = text; }

    int ParseXmcdEntry(TCDInfo& info, const TEntryArray& lines) { return ::ParseXmcdEntry(info, lines); }

    // Reads DbPath + "Cat.idx" into CategoryNames, one line per letter, each
    // cut to 40 characters. False when the file cannot be opened; a read
    // error after opening raises.
    bool ReadCategoryIndex();

    // Appends text (no line end added) to the file, creating it when
    // needed; a file that cannot be created or written is reported in a
    // message box captioned "Error".
    void AppendToLog(const std::wstring& fileName, const std::wstring& text);

    std::array<std::wstring, CategoryCount> CategoryNames;
    bool IndexRead = false;
    std::wstring DbPath;  // ends with a backslash
    std::wstring ClientText;
};
