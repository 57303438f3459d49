/*
 * Keeps named values grouped in sections over three stores: a profile file reached through the
 * Windows profile functions, a list of sections in memory, and registry keys under
 * HKEY_CURRENT_USER. The base class reduces integers, booleans and binary data to ReadString and
 * WriteString and answers the existence tests from ReadSection; a store replaces these where it
 * can answer more directly. Edits to the in-memory store stay there until UpdateFile writes the
 * whole text out, while the other two hand each write to the system at once. A separate registry
 * reader works from a root key and a current key that can be moved. The free helpers convert
 * between hexadecimal text, stream bytes and raw registry bytes.
 */
#include "platform/inifiles.h"

#include "platform/fileutils.h"
#include "platform/scopeguard.h"
#include "platform/streams.h"
#include "platform/stringlist.h"

#include <windows.h>

#include <algorithm>

namespace {

// Names of sections and keys compare as the profile functions compare them:
// without regard to case, in any script.
bool SameNoCase(const std::wstring& a, const std::wstring& b) {
    // The ordinal comparison does not depend on the user's language settings, so a name found
    // under one locale is found under another.
    return CompareStringOrdinal(a.data(), static_cast<int>(a.size()), b.data(),
                                static_cast<int>(b.size()), TRUE) == CSTR_EQUAL;
}

// Decimal, or hexadecimal after "$" or "0x"; anything else is not an integer.
int IniStrToInt(const std::wstring& text, int defaultValue) {
    std::wstring s = Trim(text);
    // The index of the first character after an optional sign: 1 for "-5", 0 for "5".
    std::size_t digits = (!s.empty() && (s[0] == L'-' || s[0] == L'+')) ? 1 : 0;
    // A bare x prefix is turned away before the general conversion sees it: "x1F" and "-x1F" give
    // the default, while "0x1F" has its 0 at this place and goes on.
    if (digits < s.size() && (s[digits] == L'x' || s[digits] == L'X')) return defaultValue;
    return StrToIntDef(s, defaultValue);
}

// Writes two uppercase digits for each byte, the high half first: the byte 0x3C becomes "3C".
std::wstring BytesToHex(const std::string& bytes) {
    static const wchar_t digits[] = L"0123456789ABCDEF";
    std::wstring text(bytes.size() * 2, L'0');
    for (std::size_t i = 0; i < bytes.size(); ++i) {
        // A plain char can be negative from 0x80 up, and would then index outside the digit table.
        auto b = static_cast<unsigned char>(bytes[i]);
        text[2 * i] = digits[b >> 4];
        text[2 * i + 1] = digits[b & 15];
    }
    return text;
}

// The bytes of hexadecimal text, up to the first pair that is not one.
std::string HexToBytes(const std::wstring& text) {
    // The value of one hexadecimal digit, or -1 for any other character.
    auto digit = [](wchar_t c) {
        return c >= L'0' && c <= L'9'   ? c - L'0'
               : c >= L'A' && c <= L'F' ? c - L'A' + 10
               : c >= L'a' && c <= L'f' ? c - L'a' + 10
                                        : -1;
    };
    std::string bytes;
    // Testing i + 1 leaves out a lone last digit, so "4A6" gives the single byte 0x4A, and it also
    // holds for empty text, where size() - 1 would wrap around.
    for (std::size_t i = 0; i + 1 < text.size(); i += 2) {
        int hi = digit(text[i]), lo = digit(text[i + 1]);
        if (hi < 0 || lo < 0) break;
        bytes.push_back(static_cast<char>(hi * 16 + lo));
    }
    return bytes;
}

// The bytes of stream from its position to its end.
std::string RemainingBytes(TStream* stream) {
    std::int64_t size = stream->Size() - stream->Position();
    if (size <= 0) return {};
    // The stream call below takes its count as an int, so a larger remainder is refused before the
    // cast could change it.
    if (size > 0x7FFFFFFF) throw EReadError(SReadError);
    std::string bytes(static_cast<std::size_t>(size), '\0');
    stream->ReadBuffer(bytes.data(), static_cast<int>(size));
    return bytes;
}

// Writes bytes into stream at its position and leaves the position there.
int PutBytes(TStream* stream, const std::string& bytes) {
    if (bytes.empty()) return 0;
    std::int64_t pos = stream->Position();
    stream->WriteBuffer(bytes.data(), static_cast<int>(bytes.size()));
    // Going back to the start of the written bytes lets the caller read the value at once without
    // seeking.
    stream->SetPosition(pos);
    return static_cast<int>(bytes.size());
}

// A list of names each ended by a null character, the list by another.
void AddNullSeparated(const wchar_t* p, TStrings* strings) {
    // An empty name marks the end, so the text "a", null, "bc", null, null adds "a" and "bc". The
    // caller must make sure that this end is there, since no length is checked.
    while (*p) {
        std::wstring name(p);
        strings->Add(name);
        p += name.size() + 1;
    }
}

}  // namespace

// ---------------------------------------------------------------------------
// TCustomIniFile
// ---------------------------------------------------------------------------

int TCustomIniFile::ReadInteger(const std::wstring& section, const std::wstring& ident,
                                int defaultValue) {
    // The default is applied by the conversion and not by ReadString, so text that is present but
    // not an integer gives defaultValue as well.
    return IniStrToInt(ReadString(section, ident, L""), defaultValue);
}

void TCustomIniFile::WriteInteger(const std::wstring& section, const std::wstring& ident,
                                  int value) {
    WriteString(section, ident, IntToStr(value));
}

bool TCustomIniFile::ReadBool(const std::wstring& section, const std::wstring& ident,
                              bool defaultValue) {
    // Any integer other than 0 is true, "2" and "-1" included. A word such as "true" is not an
    // integer and gives the default, which travels through ReadInteger as 1 or 0.
    return ReadInteger(section, ident, defaultValue ? 1 : 0) != 0;
}

void TCustomIniFile::WriteBool(const std::wstring& section, const std::wstring& ident,
                               bool value) {
    WriteString(section, ident, value ? L"1" : L"0");
}

int TCustomIniFile::ReadBinaryStream(const std::wstring& section, const std::wstring& name,
                                     TStream* value) {
    // Decoding stops at the first bad pair, so damaged text gives the bytes before it. The result
    // is the number of bytes put into the stream.
    return PutBytes(value, HexToBytes(ReadString(section, name, L"")));
}

// Takes the bytes from the stream's current position, not from its start; a caller that has just
// filled the stream must move back first.
void TCustomIniFile::WriteBinaryStream(const std::wstring& section, const std::wstring& name,
                                       TStream* value) {
    WriteString(section, name, BytesToHex(RemainingBytes(value)));
}

// A section without keys counts as missing here. The in-memory and registry classes answer
// differently: there an empty section exists.
bool TCustomIniFile::SectionExists(const std::wstring& section) {
    TStringList keys;
    ReadSection(section, &keys);
    return keys.Count() > 0;
}

// Looks for the name in the list of keys instead of reading the value, so a key whose value is
// empty still exists.
bool TCustomIniFile::ValueExists(const std::wstring& section, const std::wstring& ident) {
    TStringList keys;
    ReadSection(section, &keys);
    return keys.IndexOf(ident) >= 0;
}

void TCustomIniFile::ReadSectionValues(const std::wstring& section, TStrings* strings) {
    TStringList names;
    ReadSection(section, &names);
    strings->BeginUpdate();
    // The guard pairs EndUpdate with BeginUpdate even when reading or adding throws; otherwise the
    // list would stay in its updating state.
    const TScopeGuard endUpdate([&] { strings->EndUpdate(); });
    strings->Clear();
    for (int i = 0; i < names.Count(); ++i)
        strings->Add(names[i] + L"=" + ReadString(section, names[i], L""));
}

// ---------------------------------------------------------------------------
// TIniFile
// ---------------------------------------------------------------------------

namespace {

// GetPrivateProfileStringW into a buffer that grows until the answer fits.
// A list of names (section or key nullptr) is cut two characters short of
// the buffer, a single value one.
std::vector<wchar_t> ProfileString(const wchar_t* section, const wchar_t* key,
                                   const wchar_t* defaultValue, const std::wstring& fileName,
                                   DWORD& length) {
    // Tells a full buffer from a cut answer. With 1024 characters a cut value reports 1023 and a
    // cut list 1022; adding 1 or 2 gives 1024 in both cases, which is not below the size, so the
    // call is repeated with more room.
    DWORD cut = (section && key) ? 1 : 2;
    std::vector<wchar_t> buffer(1024);
    for (;;) {
        auto size = static_cast<DWORD>(buffer.size());
        length = GetPrivateProfileStringW(section, key, defaultValue, buffer.data(), size,
                                          fileName.c_str());
        // An answer that fills the buffer exactly looks the same as a cut one and is simply read
        // again. Growth stops at 1 << 24 characters, fourteen doublings from 1024, so the loop
        // ends whatever the file holds.
        if (length + cut < size || size >= (1u << 24)) return buffer;
        buffer.assign(buffer.size() * 2, L'\0');
    }
}

}  // namespace

TIniFile::~TIniFile() {
    // Hands the system's cached copy of the file to the disk.
    WritePrivateProfileStringW(nullptr, nullptr, nullptr, fileName_.c_str());
}

std::wstring TIniFile::ReadString(const std::wstring& section, const std::wstring& ident,
                                  const std::wstring& defaultValue) {
    DWORD length;
    auto buffer = ProfileString(section.c_str(), ident.c_str(), defaultValue.c_str(), fileName_,
                                length);
    // Only the first length characters belong to the answer; the rest of the buffer is unused
    // room.
    return std::wstring(buffer.data(), length);
}

void TIniFile::WriteString(const std::wstring& section, const std::wstring& ident,
                           const std::wstring& value) {
    // A new file starts as UTF-16LE, so that the profile functions keep
    // every character. A folder that does not exist leaves the write to
    // fail below.
    if (!FileExists(fileName_)) {
        // CREATE_NEW fails if the file has appeared since the test above, so an existing file is
        // never emptied here.
        HANDLE file = CreateFileW(fileName_.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_NEW,
                                  FILE_ATTRIBUTE_NORMAL, nullptr);
        if (file != INVALID_HANDLE_VALUE) {
            // The UTF-16LE byte order mark, by which the profile functions recognise a Unicode
            // file.
            static const unsigned char bom[2] = {0xFF, 0xFE};
            DWORD written;
            WriteFile(file, bom, 2, &written, nullptr);
            // The file was opened without sharing, so the handle has to be closed before the
            // profile function opens the file for itself.
            CloseHandle(file);
        }
    }
    if (!WritePrivateProfileStringW(section.c_str(), ident.c_str(), value.c_str(),
                                    fileName_.c_str()))
        throw EIniFileException(SIniFileWriteError, {fileName_});
}

void TIniFile::ReadSection(const std::wstring& section, TStrings* strings) {
    DWORD length;
    // A null key asks for the names of the section's keys instead of one value.
    auto buffer = ProfileString(section.c_str(), nullptr, L"", fileName_, length);
    // AddNullSeparated stops only at an empty name, so a null is set right after the answer. The
    // minimum keeps the index inside the buffer.
    buffer[std::min<std::size_t>(length, buffer.size() - 1)] = L'\0';
    strings->BeginUpdate();
    const TScopeGuard endUpdate([&] { strings->EndUpdate(); });
    strings->Clear();
    AddNullSeparated(buffer.data(), strings);
}

void TIniFile::ReadSections(TStrings* strings) {
    DWORD length;
    // With section and key both null the answer is the list of section names, in the same
    // null-separated form as the keys in ReadSection.
    auto buffer = ProfileString(nullptr, nullptr, L"", fileName_, length);
    buffer[std::min<std::size_t>(length, buffer.size() - 1)] = L'\0';
    strings->BeginUpdate();
    const TScopeGuard endUpdate([&] { strings->EndUpdate(); });
    strings->Clear();
    AddNullSeparated(buffer.data(), strings);
}

void TIniFile::EraseSection(const std::wstring& section) {
    // Without a file there is no section to erase, and the call ends quietly instead of throwing.
    if (!FileExists(fileName_)) return;
    // The null key makes the function remove the whole section, its heading included.
    if (!WritePrivateProfileStringW(section.c_str(), nullptr, nullptr, fileName_.c_str()))
        throw EIniFileException(SIniFileWriteError, {fileName_});
}

void TIniFile::DeleteKey(const std::wstring& section, const std::wstring& ident) {
    if (!FileExists(fileName_)) return;
    // The null value is what removes the key; an empty string would leave the key in place with an
    // empty value.
    WritePrivateProfileStringW(section.c_str(), ident.c_str(), nullptr, fileName_.c_str());
}

// Does the same flush as the destructor, for a caller that needs the file on disk while the object
// is still in use.
void TIniFile::UpdateFile() {
    WritePrivateProfileStringW(nullptr, nullptr, nullptr, fileName_.c_str());
}

// ---------------------------------------------------------------------------
// TMemIniFile
// ---------------------------------------------------------------------------

TMemIniFile::TMemIniFile(const std::wstring& fileName) : TCustomIniFile(fileName) {
    LoadValues();
}

// The stream is kept and not only read: UpdateFile writes back into it, so it must stay alive
// until the last UpdateFile or until Rename lets go of it.
TMemIniFile::TMemIniFile(TStream* stream) : TCustomIniFile(L""), stream_(stream) {
    LoadValues();
}

// A stream takes precedence over a file name. When neither gives any text the list stays empty,
// and SetStrings then leaves no sections.
void TMemIniFile::LoadValues() {
    TStringList list;
    if (stream_)
        list.LoadFromStream(stream_);
    else if (!fileName_.empty() && FileExists(fileName_))
        list.LoadFromFile(fileName_);
    SetStrings(&list);
}

// The flag is read at each comparison, so changing it affects later lookups but does not merge or
// split sections that are already loaded.
bool TMemIniFile::Same(const std::wstring& a, const std::wstring& b) const {
    return caseSensitive_ ? a == b : SameNoCase(a, b);
}

// The first match wins. The pointer leads into sections_ and is good only until a section is added
// or removed.
TMemIniFile::Section* TMemIniFile::FindSection(const std::wstring& name) {
    for (auto& s : sections_)
        if (Same(s.name, name)) return &s;
    return nullptr;
}

// Accepts a null section, so that callers can pass the result of FindSection straight on. Lines
// without "=" are skipped, because they have no value to find. The pointer is good only until the
// section's entries change.
TMemIniFile::Entry* TMemIniFile::FindEntry(Section* section, const std::wstring& ident) {
    if (section)
        for (auto& e : section->entries)
            if (e.hasValue && Same(e.name, ident)) return &e;
    return nullptr;
}

void TMemIniFile::Clear() { sections_.clear(); }

// Rebuilds the text from the stored sections, with an empty line after each. Comments, blank lines
// and lines before the first heading are not stored by SetStrings, so they are absent here and
// from what UpdateFile saves.
void TMemIniFile::GetStrings(TStrings* list) {
    list->BeginUpdate();
    const TScopeGuard endUpdate([&] { list->EndUpdate(); });
    list->Clear();
    for (auto& s : sections_) {
        list->Add(L"[" + s.name + L"]");
        for (auto& e : s.entries) list->Add(e.hasValue ? e.name + L"=" + e.value : e.name);
        list->Add(L"");
    }
}

void TMemIniFile::SetStrings(TStrings* list) {
    Clear();
    // The current section is held as an index and not as a pointer, because adding a section can
    // move all the others.
    std::size_t current = 0;
    bool inSection = false;
    for (int i = 0; i < list->Count(); ++i) {
        std::wstring line = Trim(list->Strings(i));
        if (line.empty() || line[0] == L';') continue;
        // The brackets are cut off and the name trimmed, so "[ Main ]" gives "Main".
        if (line.size() >= 2 && line.front() == L'[' && line.back() == L']') {
            std::wstring name = Trim(line.substr(1, line.size() - 2));
            // A heading that comes up again continues the first section of that name, so its lines
            // are added to that one and no second section arises.
            Section* s = FindSection(name);
            if (!s) {
                sections_.push_back(Section{name, {}});
                s = &sections_.back();
            }
            current = static_cast<std::size_t>(s - sections_.data());
            inSection = true;
        } else if (inSection) {
            // Splits at the first "=", so "a=b=c" is the key "a" with the value "b=c".
            std::size_t eq = line.find(L'=');
            // A line without "=" is kept whole and marked as having no value: lookups pass it by,
            // but GetStrings writes it out again.
            if (eq == std::wstring::npos)
                sections_[current].entries.push_back(Entry{line, L"", false});
            else
                sections_[current].entries.push_back(
                    Entry{Trim(line.substr(0, eq)), Trim(line.substr(eq + 1)), true});
        }
    }
}

void TMemIniFile::Rename(const std::wstring& fileName, bool reload) {
    fileName_ = fileName;
    // Letting go of the stream makes LoadValues and UpdateFile use the new file name from here on.
    // Without reload the sections stay as they are, and the next UpdateFile saves them under that
    // name.
    stream_ = nullptr;
    if (reload) LoadValues();
}

std::wstring TMemIniFile::ReadString(const std::wstring& section, const std::wstring& ident,
                                     const std::wstring& defaultValue) {
    Entry* e = FindEntry(FindSection(section), ident);
    // A key that is present with an empty value gives the empty text, not the default.
    return e ? e->value : defaultValue;
}

void TMemIniFile::WriteString(const std::wstring& section, const std::wstring& ident,
                              const std::wstring& value) {
    Section* s = FindSection(section);
    if (!s) {
        sections_.push_back(Section{section, {}});
        s = &sections_.back();
    }
    // An existing key keeps its place and its spelling and only takes the new value; a new key
    // goes to the end of its section.
    if (Entry* e = FindEntry(s, ident))
        e->value = value;
    else
        s->entries.push_back(Entry{ident, value, true});
}

void TMemIniFile::ReadSection(const std::wstring& section, TStrings* strings) {
    strings->BeginUpdate();
    const TScopeGuard endUpdate([&] { strings->EndUpdate(); });
    strings->Clear();
    if (Section* s = FindSection(section))
        for (auto& e : s->entries)
            if (e.hasValue) strings->Add(e.name);
}

void TMemIniFile::ReadSections(TStrings* strings) {
    strings->BeginUpdate();
    const TScopeGuard endUpdate([&] { strings->EndUpdate(); });
    strings->Clear();
    for (auto& s : sections_) strings->Add(s.name);
}

// Goes through the entries directly, so lines without "=" are listed too; the base class would
// lose them, since ReadSection gives only keys with a value.
void TMemIniFile::ReadSectionValues(const std::wstring& section, TStrings* strings) {
    strings->BeginUpdate();
    const TScopeGuard endUpdate([&] { strings->EndUpdate(); });
    strings->Clear();
    if (Section* s = FindSection(section))
        for (auto& e : s->entries) strings->Add(e.hasValue ? e.name + L"=" + e.value : e.name);
}

void TMemIniFile::EraseSection(const std::wstring& section) {
    // Removes each matching section and not just the first: "Main" and "MAIN" can both be present
    // if they were loaded while case counted.
    std::erase_if(sections_, [&](const Section& s) { return Same(s.name, section); });
}

void TMemIniFile::DeleteKey(const std::wstring& section, const std::wstring& ident) {
    Section* s = FindSection(section);
    if (!s) return;
    // Only the first match is removed. Keys are not merged on loading, so with "a=1" and "a=2" in
    // a section the second stays and answers from then on.
    auto it = std::find_if(s->entries.begin(), s->entries.end(),
                           [&](const Entry& e) { return e.hasValue && Same(e.name, ident); });
    if (it != s->entries.end()) s->entries.erase(it);
}

bool TMemIniFile::SectionExists(const std::wstring& section) {
    return FindSection(section) != nullptr;
}

bool TMemIniFile::ValueExists(const std::wstring& section, const std::wstring& ident) {
    return FindEntry(FindSection(section), ident) != nullptr;
}

void TMemIniFile::UpdateFile() {
    TStringList list;
    GetStrings(&list);
    if (stream_) {
        stream_->SetPosition(0);
        // Emptying the stream first keeps the tail of a longer old text from remaining behind the
        // new one. The text replaces the whole stream from position 0, wherever loading began.
        stream_->SetSize(0);
        list.SaveToStream(stream_);
    } else if (!fileName_.empty()) {
        list.SaveToFile(fileName_);
    }
}

// ---------------------------------------------------------------------------
// TRegistryIniFile
// ---------------------------------------------------------------------------

namespace {

// Takes the backslashes off both ends and keeps the inner ones: "\Software\App\" becomes
// "Software\App". A path of backslashes alone becomes empty.
std::wstring StripBackslashes(const std::wstring& path) {
    std::size_t b = 0, e = path.size();
    while (b < e && path[b] == L'\\') ++b;
    while (e > b && path[e - 1] == L'\\') --e;
    return path.substr(b, e - b);
}

// The bytes of a value, or false when it does not exist.
bool QueryKeyValue(HKEY key, const std::wstring& name, std::uint32_t& type, std::string& data) {
    DWORD size = 0, t = 0;
    // Without a buffer the call reports only the size, and fails if the value does not exist.
    LONG r = RegQueryValueExW(key, name.c_str(), nullptr, &t, nullptr, &size);
    if (r != ERROR_SUCCESS) return false;
    // Another program can enlarge the value between the two calls, so reading repeats until the
    // buffer is large enough.
    for (;;) {
        data.assign(size, '\0');
        // The call overwrites its size argument, so a copy is passed and size still tells how
        // large the buffer was.
        DWORD got = size;
        r = RegQueryValueExW(key, name.c_str(), nullptr, &t,
                             reinterpret_cast<BYTE*>(data.data()), &got);
        if (r == ERROR_MORE_DATA) {
            // Takes the reported size if it is larger, and otherwise grows by its own rule; the
            // added 16 makes even a size of 0 move on.
            size = got > size ? got : size * 2 + 16;
            continue;
        }
        if (r != ERROR_SUCCESS) return false;
        // The value can also have become shorter, so the data is cut to what was delivered.
        data.resize(got);
        type = t;
        return true;
    }
}

std::wstring TextOfValue(const std::string& data) {
    // Two bytes make one character, the low byte first: 0x41, 0x00 is "A". An odd last byte is
    // dropped by the division, so 5 bytes give 2 characters. Registry text may come with or
    // without ending nulls, so those at the end are removed below.
    std::wstring text(data.size() / 2, L'\0');
    for (std::size_t i = 0; i < text.size(); ++i)
        text[i] = static_cast<wchar_t>(static_cast<unsigned char>(data[2 * i]) |
                                       (static_cast<unsigned char>(data[2 * i + 1]) << 8));
    while (!text.empty() && text.back() == L'\0') text.pop_back();
    return text;
}

// Puts four bytes together, lowest first: 2C 01 00 00 is 0x12C, or 300. The data must hold at
// least four bytes; the callers check for exactly four. The last byte is widened to unsigned so
// that its shift cannot run into a sign bit.
std::uint32_t DwordOfValue(const std::string& data) {
    return static_cast<unsigned char>(data[0]) | (static_cast<unsigned char>(data[1]) << 8) |
           (static_cast<unsigned char>(data[2]) << 16) |
           (static_cast<std::uint32_t>(static_cast<unsigned char>(data[3])) << 24);
}

void EnumNames(HKEY key, bool subkeys, TStrings* strings) {
    std::vector<wchar_t> name(16384);
    for (DWORD i = 0;; ++i) {
        // The length goes in as the room available and comes back as the length of the name, so it
        // is set afresh each round; otherwise a short name would leave too little room for the
        // next.
        DWORD length = static_cast<DWORD>(name.size());
        LONG r = subkeys ? RegEnumKeyExW(key, i, name.data(), &length, nullptr, nullptr, nullptr,
                                         nullptr)
                         : RegEnumValueW(key, i, name.data(), &length, nullptr, nullptr, nullptr,
                                         nullptr);
        // Running out of names is reported as an error code too, so any failure ends the list, and
        // the names found so far stay in it.
        if (r != ERROR_SUCCESS) break;
        strings->Add(std::wstring(name.data(), length));
    }
}

}  // namespace

TRegistryIniFile::TRegistryIniFile(const std::wstring& fileName) : TCustomIniFile(fileName) {}

// Gives the path below HKEY_CURRENT_USER. With the base "\Software\App", the section "Main" gives
// "Software\App\Main", an empty section the base itself, and "\Other" just "Other", since a
// leading backslash leaves the base out.
std::wstring TRegistryIniFile::KeyPath(const std::wstring& section) const {
    std::wstring base = StripBackslashes(fileName_);
    if (section.empty()) return base;
    if (section[0] == L'\\') return StripBackslashes(section);
    std::wstring sub = StripBackslashes(section);
    return base.empty() ? sub : base + L"\\" + sub;
}

bool TRegistryIniFile::QueryValue(const std::wstring& section, const std::wstring& ident,
                                  std::uint32_t& type, std::string& data) {
    HKEY key;
    if (RegOpenKeyExW(HKEY_CURRENT_USER, KeyPath(section).c_str(), 0, KEY_READ, &key) !=
        ERROR_SUCCESS)
        return false;
    // The result is held so that the key is closed whether or not the value was found.
    bool found = QueryKeyValue(key, ident, type, data);
    RegCloseKey(key);
    return found;
}

void TRegistryIniFile::WriteValue(const std::wstring& section, const std::wstring& ident,
                                  std::uint32_t type, const void* data, std::uint32_t size) {
    std::wstring path = KeyPath(section);
    HKEY key;
    // Creates the section's key if it is missing, so a first write needs no preparation.
    if (RegCreateKeyExW(HKEY_CURRENT_USER, path.c_str(), 0, nullptr, 0, KEY_WRITE, nullptr, &key,
                        nullptr) != ERROR_SUCCESS)
        throw EIniFileException(SIniFileWriteError, {L"\\" + path});
    LONG r = RegSetValueExW(key, ident.c_str(), 0, type, static_cast<const BYTE*>(data), size);
    // The key is closed before the result is looked at, so the exception below leaves no handle
    // open.
    RegCloseKey(key);
    if (r != ERROR_SUCCESS) throw EIniFileException(SIniFileWriteError, {L"\\" + path});
}

std::wstring TRegistryIniFile::ReadString(const std::wstring& section, const std::wstring& ident,
                                          const std::wstring& defaultValue) {
    std::uint32_t type;
    std::string data;
    if (!QueryValue(section, ident, type, data)) return defaultValue;
    if (type == REG_SZ || type == REG_EXPAND_SZ) return TextOfValue(data);
    // A number is given as signed decimal text, so 0xFFFFFFFF reads as "-1". Types other than text
    // and number give the default.
    if (type == REG_DWORD && data.size() == 4)
        return IntToStr(static_cast<std::int32_t>(DwordOfValue(data)));
    return defaultValue;
}

void TRegistryIniFile::WriteString(const std::wstring& section, const std::wstring& ident,
                                   const std::wstring& value) {
    // The size counts bytes and includes the ending null: "ab" takes (2 + 1) * 2 = 6.
    WriteValue(section, ident, REG_SZ, value.c_str(),
               static_cast<std::uint32_t>((value.size() + 1) * sizeof(wchar_t)));
}

int TRegistryIniFile::ReadInteger(const std::wstring& section, const std::wstring& ident,
                                  int defaultValue) {
    std::uint32_t type;
    std::string data;
    if (!QueryValue(section, ident, type, data)) return defaultValue;
    if (type == REG_DWORD && data.size() == 4) return static_cast<std::int32_t>(DwordOfValue(data));
    // Numbers stored as text are read as well, so a value written with WriteString can still be
    // fetched as an integer.
    if (type == REG_SZ || type == REG_EXPAND_SZ) return IniStrToInt(TextOfValue(data), defaultValue);
    return defaultValue;
}

void TRegistryIniFile::WriteInteger(const std::wstring& section, const std::wstring& ident,
                                    int value) {
    // The cast keeps the bits of a negative number: -1 is stored as 0xFFFFFFFF, and the signed
    // cast in ReadInteger turns it back.
    DWORD v = static_cast<DWORD>(value);
    WriteValue(section, ident, REG_DWORD, &v, sizeof v);
}

int TRegistryIniFile::ReadBinaryStream(const std::wstring& section, const std::wstring& name,
                                       TStream* value) {
    std::uint32_t type;
    std::string data;
    if (!QueryValue(section, name, type, data)) return 0;
    if (type == REG_BINARY) return PutBytes(value, data);
    // Text is taken as hexadecimal, the form the base class writes, so both ways of storing bytes
    // can be read.
    if (type == REG_SZ || type == REG_EXPAND_SZ) return PutBytes(value, HexToBytes(TextOfValue(data)));
    return 0;
}

void TRegistryIniFile::WriteBinaryStream(const std::wstring& section, const std::wstring& name,
                                         TStream* value) {
    std::string bytes = RemainingBytes(value);
    // The bytes are stored as they are, without the detour through hexadecimal text.
    WriteValue(section, name, REG_BINARY, bytes.data(), static_cast<std::uint32_t>(bytes.size()));
}

void TRegistryIniFile::ReadSection(const std::wstring& section, TStrings* strings) {
    strings->BeginUpdate();
    const TScopeGuard endUpdate([&] { strings->EndUpdate(); });
    // Clearing comes before the key is opened, so a missing section gives an empty list and not
    // the old contents.
    strings->Clear();
    HKEY key;
    if (RegOpenKeyExW(HKEY_CURRENT_USER, KeyPath(section).c_str(), 0, KEY_READ, &key) ==
        ERROR_SUCCESS) {
        EnumNames(key, false, strings);
        RegCloseKey(key);
    }
}

void TRegistryIniFile::ReadSections(TStrings* strings) {
    strings->BeginUpdate();
    const TScopeGuard endUpdate([&] { strings->EndUpdate(); });
    strings->Clear();
    HKEY key;
    if (RegOpenKeyExW(HKEY_CURRENT_USER, KeyPath(L"").c_str(), 0, KEY_READ, &key) ==
        ERROR_SUCCESS) {
        // The sections are the direct subkeys of the base key; keys further down are not listed.
        EnumNames(key, true, strings);
        RegCloseKey(key);
    }
}

void TRegistryIniFile::EraseSection(const std::wstring& section) {
    std::wstring path = KeyPath(section);
    // An empty path is the root of the user's registry: never erased.
    if (path.empty()) return;
    // The contents go first, because RegDeleteKeyW refuses a key that still has subkeys. Sections
    // nested below this one are erased with it. The results are not looked at, so a missing
    // section is no error.
    RegDeleteTreeW(HKEY_CURRENT_USER, path.c_str());
    RegDeleteKeyW(HKEY_CURRENT_USER, path.c_str());
}

void TRegistryIniFile::DeleteKey(const std::wstring& section, const std::wstring& ident) {
    HKEY key;
    // Opens the key and does not create it, so deleting from a missing section leaves no empty key
    // behind.
    if (RegOpenKeyExW(HKEY_CURRENT_USER, KeyPath(section).c_str(), 0, KEY_SET_VALUE, &key) !=
        ERROR_SUCCESS)
        return;
    RegDeleteValueW(key, ident.c_str());
    RegCloseKey(key);
}

bool TRegistryIniFile::SectionExists(const std::wstring& section) {
    HKEY key;
    if (RegOpenKeyExW(HKEY_CURRENT_USER, KeyPath(section).c_str(), 0, KEY_READ, &key) !=
        ERROR_SUCCESS)
        return false;
    RegCloseKey(key);
    return true;
}

bool TRegistryIniFile::ValueExists(const std::wstring& section, const std::wstring& ident) {
    std::uint32_t type;
    std::string data;
    // A value of any type counts, including those for which ReadString would give the default.
    return QueryValue(section, ident, type, data);
}

// ---------------------------------------------------------------------------
// TRegistry
// ---------------------------------------------------------------------------

TRegistry::TRegistry() : rootKey_(HKEY_CURRENT_USER) {}

// The root key is borrowed: CloseKey closes only the current key, so a caller that passes a key it
// opened itself keeps the duty to close it.
TRegistry::TRegistry(HKEY rootKey) : rootKey_(rootKey) {}

TRegistry::~TRegistry() { CloseKey(); }

void TRegistry::SetRootKey(HKEY value) {
    // The current key lies under the old root, and relative paths would go on starting from it if
    // it stayed open.
    CloseKey();
    rootKey_ = value;
}

namespace {
// A path with a leading "\" starts at the root; others at the open key.
bool OpenRelative(HKEY root, HKEY current, const std::wstring& path, HKEY& result) {
    bool absolute = !path.empty() && path[0] == L'\\';
    // Without an open key a relative path starts at the root as well, so "Software" and
    // "\Software" then mean the same key.
    HKEY base = (absolute || !current) ? root : current;
    return RegOpenKeyExW(base, StripBackslashes(path).c_str(), 0, KEY_READ, &result) ==
           ERROR_SUCCESS;
}
}  // namespace

bool TRegistry::OpenKeyReadOnly(const std::wstring& key) {
    HKEY opened;
    if (!OpenRelative(rootKey_, currentKey_, key, opened)) return false;
    // The old key is closed only after the new one is open: a relative path starts from it, and
    // after a failed call it is still the current key.
    CloseKey();
    currentKey_ = opened;
    return true;
}

void TRegistry::CloseKey() {
    if (currentKey_) RegCloseKey(currentKey_);
    // Setting the key to null makes a second call do nothing and sends later reads to the root
    // key.
    currentKey_ = nullptr;
}

// Opens the key only to test it and closes it again; the current key does not change.
bool TRegistry::KeyExists(const std::wstring& key) {
    HKEY opened;
    if (!OpenRelative(rootKey_, currentKey_, key, opened)) return false;
    RegCloseKey(opened);
    return true;
}

bool TRegistry::Query(const std::wstring& name, std::uint32_t& type, std::string& data) {
    return QueryKeyValue(currentKey_ ? currentKey_ : rootKey_, name, type, data);
}

bool TRegistry::ValueExists(const std::wstring& name) {
    std::uint32_t type;
    std::string data;
    return Query(name, type, data);
}

bool TRegistry::HasSubKeys() {
    // Only the number of subkeys is asked for. A failed query gives false, the same answer as a
    // key without subkeys.
    DWORD subkeys = 0;
    if (RegQueryInfoKeyW(currentKey_ ? currentKey_ : rootKey_, nullptr, nullptr, nullptr, &subkeys,
                         nullptr, nullptr, nullptr, nullptr, nullptr, nullptr,
                         nullptr) != ERROR_SUCCESS)
        return false;
    return subkeys > 0;
}

void TRegistry::GetKeyNames(TStrings* strings) {
    strings->Clear();
    EnumNames(currentKey_ ? currentKey_ : rootKey_, true, strings);
}

void TRegistry::GetValueNames(TStrings* strings) {
    strings->Clear();
    EnumNames(currentKey_ ? currentKey_ : rootKey_, false, strings);
}

// rdUnknown stands both for a missing value and for a type not listed below; ValueExists tells the
// two apart.
TRegDataType TRegistry::GetDataType(const std::wstring& name) {
    std::uint32_t type;
    std::string data;
    if (!Query(name, type, data)) return rdUnknown;
    switch (type) {
    case REG_SZ: return rdString;
    case REG_EXPAND_SZ: return rdExpandString;
    case REG_DWORD: return rdInteger;
    case REG_BINARY: return rdBinary;
    default: return rdUnknown;
    }
}

// Counts the stored bytes, so text includes any ending null that was stored with it. -1 means that
// the value is missing, while 0 is an existing value without data.
int TRegistry::GetDataSize(const std::wstring& name) {
    std::uint32_t type;
    std::string data;
    return Query(name, type, data) ? static_cast<int>(data.size()) : -1;
}

std::wstring TRegistry::ReadString(const std::wstring& name) {
    std::uint32_t type;
    std::string data;
    if (!Query(name, type, data)) return L"";
    // A missing value gives empty text, but one of another type throws. Expandable text is
    // returned as stored, with names such as %PATH% left unexpanded.
    if (type != REG_SZ && type != REG_EXPAND_SZ)
        throw ERegistryException(L"Invalid data type for '%s'", {name});
    return TextOfValue(data);
}

int TRegistry::ReadInteger(const std::wstring& name) {
    std::uint32_t type;
    std::string data;
    // Unlike ReadString, this throws for a missing value too. The failed query is tested first, so
    // type and data are looked at only once they have been filled.
    if (!Query(name, type, data) || type != REG_DWORD || data.size() != 4)
        throw ERegistryException(L"Invalid data type for '%s'", {name});
    return static_cast<std::int32_t>(DwordOfValue(data));
}

int TRegistry::ReadBinaryData(const std::wstring& name, void* buffer, int size) {
    std::uint32_t type;
    std::string data;
    if (!Query(name, type, data)) throw ERegistryException(L"Invalid data type for '%s'", {name});
    // Copies no more than the caller's room: of a 10-byte value, a size of 4 takes the first 4
    // bytes and returns 4. A negative size counts as 0. The type is not checked, so any value can
    // be read as bytes.
    int n = std::min(std::max(size, 0), static_cast<int>(data.size()));
    std::copy_n(data.data(), n, static_cast<char*>(buffer));
    return n;
}
