#include "cdnet/localcddb.h"

#include "platform/rtl/sysutils.h"

#include <bitset>

namespace {

// The keys whose presence makes an entry complete.
enum TEntryKey {
    keyXmcd, keyFrameOffsets, keyDiscLength, keyRevision, keyDiscId, keyDiscTitle,
    keyTrackTitle, keyExtendedData, keyTrackExtended, keyPlayOrder, keyCount
};

// True when line holds text at the 1-based position from.
bool HasAt(std::wstring_view line, std::size_t from, std::wstring_view text) {
    return line.size() >= from - 1 + text.size() && line.substr(from - 1, text.size()) == text;
}

std::wstring_view From(std::wstring_view line, std::size_t from) {
    return from - 1 < line.size() ? line.substr(from - 1) : std::wstring_view();
}

// The values of plain keys: the key and the kind its lines get.
struct TPlainKey {
    std::wstring_view Key;
    std::uint8_t Kind;
    int Presence;  // -1 for the optional keys
};
constexpr TPlainKey PlainKeys[] = {
    {L"DISCID=", ekDiscId, keyDiscId},         {L"DTITLE=", ekDiscTitle, keyDiscTitle},
    {L"DYEAR=", ekDiscYear, -1},               {L"DGENRE=", ekDiscGenre, -1},
    {L"EXTD=", ekExtendedData, keyExtendedData}, {L"PLAYORDER=", ekPlayOrder, keyPlayOrder},
};

enum class TTrackKey { Ignored, Taken, BadNumber };

// A per-track key ("TTITLE", "EXTT") whose number is one or two characters
// right after the key, followed by "=". A number outside 0 to 99 (three
// digits, a sign) makes the line ignored; one that is not a number at all
// breaks the entry.
TTrackKey ReadTrackKey(std::wstring_view line, std::size_t keyLength, std::uint8_t kind,
                       std::vector<TEntryParseRecord>& records) {
    std::size_t digits;
    if (HasAt(line, keyLength + 3, L"="))
        digits = 2;
    else if (HasAt(line, keyLength + 2, L"="))
        digits = 1;
    else
        return TTrackKey::Ignored;
    int track = 0;
    if (!TryStrToInt(line.substr(keyLength, digits), track)) return TTrackKey::BadNumber;
    if (track < 0 || track >= MaxCddbTracks) return TTrackKey::Ignored;
    records.push_back({kind, track, UnescapeXmcd(line.substr(keyLength + digits + 1))});
    return TTrackKey::Taken;
}

// Appends the records' values to info; false when a number does not
// convert (the fields filled until then stay).
bool ApplyRecords(const std::vector<TEntryParseRecord>& records, TCDInfo& info) {
    bool titleBegun = false;
    for (const TEntryParseRecord& r : records) {
        int number = 0;
        switch (r.Kind) {
        case ekFrameOffset: {
            if (r.Value.empty()) break;
            if (!TryStrToInt(r.Value, number)) return false;
            const int minute = number / 4500;
            const int second = number / 75 - minute * 60;
            const int frame = number - minute * 4500 - second * 75;
            info.TOC.Tracks[r.Index] = {static_cast<std::uint8_t>(minute), static_cast<std::uint8_t>(second),
                                        static_cast<std::uint8_t>(frame), -1};
            break;
        }
        case ekDiscLength: {
            if (!TryStrToInt(r.Value, number)) return false;
            const int minute = number / 60;
            info.TOC.LeadOut = {static_cast<std::uint8_t>(minute), static_cast<std::uint8_t>(number - minute * 60),
                                0, 0};
            break;
        }
        case ekRevision:
            if (!TryStrToInt(r.Value, number)) return false;
            info.Revision = number;
            break;
        case ekDiscId: info.DiscId += r.Value; break;
        case ekDiscTitle: {
            // "Artist / Title", possibly continued over several lines.
            const std::size_t slash = r.Value.find(L" / ");
            if (slash != std::wstring::npos) {
                info.Artist += r.Value.substr(0, slash);
                info.Title = r.Value.substr(slash + 3);
                titleBegun = true;
            } else {
                (titleBegun ? info.Title : info.Artist) += r.Value;
            }
            break;
        }
        case ekDiscYear: info.Year += r.Value; break;
        case ekDiscGenre: info.Genre += r.Value; break;
        case ekTrackTitle: info.TrackTitles[r.Index] += r.Value; break;
        case ekExtendedData: info.ExtendedData += r.Value; break;
        case ekTrackExtended: info.TrackExtended[r.Index] += r.Value; break;
        default: break;
        }
    }
    return true;
}

}  // namespace

std::wstring UnescapeXmcd(std::wstring_view value) {
    // "\n" first, then "\t": neither replacement can make a new escape, so
    // one pass each gives what repeating them would. A run of backslashes
    // then collapses to one, which is where repeated "\\" replacement ends.
    std::wstring lines;
    lines.reserve(value.size());
    for (std::size_t i = 0; i < value.size(); ++i) {
        if (value[i] == L'\\' && i + 1 < value.size() && value[i + 1] == L'n') {
            lines += L"\r\n";
            ++i;
        } else {
            lines += value[i];
        }
    }
    std::wstring result;
    result.reserve(lines.size());
    for (std::size_t i = 0; i < lines.size(); ++i) {
        if (lines[i] == L'\\' && i + 1 < lines.size() && lines[i + 1] == L't') {
            result += L'\t';
            ++i;
        } else if (lines[i] == L'\\' && i > 0 && lines[i - 1] == L'\\') {
            // a further backslash of a run
        } else {
            result += lines[i];
        }
    }
    return result;
}

int ParseXmcdEntry(TCDInfo& info, const TEntryArray& lines) {
    const std::wstring category = info.Category;
    info = TCDInfo();
    info.Category = category;

    std::size_t count = 0;
    while (count < lines.size() && !lines[count].empty()) ++count;

    std::vector<TEntryParseRecord> records;
    std::bitset<keyCount> seen;
    int frameOffsets = 0;
    bool broken = false;
    for (std::size_t i = 0; i < count && !broken; ++i) {
        const std::wstring_view line = lines[i];
        if (line.find(L"# xmcd") != std::wstring_view::npos) seen.set(keyXmcd);
        if (line[0] == L'#') {
            if (HasAt(line, 3, L"Track frame offsets:")) {
                seen.set(keyFrameOffsets);
                // The block runs to a "#" line (passed over), a disc length
                // (read again below) or the end of the lines.
                while (i + 1 < count) {
                    const std::wstring_view offset = lines[i + 1];
                    if (HasAt(offset, 3, L"Disc length:")) break;
                    ++i;
                    if (Trim(offset) == L"#") break;
                    // The record holds 100 tracks; further offsets are ignored.
                    if (frameOffsets < MaxCddbTracks)
                        records.push_back({ekFrameOffset, frameOffsets++, Trim(From(offset, 3))});
                }
            } else if (HasAt(line, 3, L"Disc length:")) {
                seen.set(keyDiscLength);
                std::wstring_view value = From(line, 16);
                value = value.substr(0, value.find(L' '));
                records.push_back({ekDiscLength, 0, std::wstring(value)});
            } else if (HasAt(line, 3, L"Revision:")) {
                seen.set(keyRevision);
                records.push_back({ekRevision, 0, std::wstring(From(line, 13))});
            }
            continue;
        }
        bool plain = false;
        for (const TPlainKey& key : PlainKeys) {
            if (line.substr(0, key.Key.size()) != key.Key) continue;
            if (key.Presence >= 0) seen.set(key.Presence);
            records.push_back({key.Kind, 0, UnescapeXmcd(line.substr(key.Key.size()))});
            plain = true;
            break;
        }
        if (plain) continue;
        if (line.substr(0, 6) == L"TTITLE") {
            seen.set(keyTrackTitle);
            broken = ReadTrackKey(line, 6, ekTrackTitle, records) == TTrackKey::BadNumber;
        } else if (line.substr(0, 4) == L"EXTT") {
            seen.set(keyTrackExtended);
            broken = ReadTrackKey(line, 4, ekTrackExtended, records) == TTrackKey::BadNumber;
        }
    }
    info.TOC.Count = static_cast<std::uint8_t>(frameOffsets);

    // A broken track number ends the entry there: the lines before it are
    // still applied, so that the titles read so far can be shown.
    if (!ApplyRecords(records, info) || broken) return EntryCorrupt;
    return seen.all() ? 0 : EntryCorrupt;
}
