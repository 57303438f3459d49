/*
 * Keeps settings as text under section and key names, and turns integers, booleans and binary data
 * into that text and back. The conversions in TCustomIniFile run through the virtual ReadString
 * and WriteString, so a store supplies only text access and section handling. TIniFile passes its
 * calls to the Windows profile functions, which work on the file. TMemIniFile parses the text into
 * sections_, answers from there and writes it back only in UpdateFile, so changes made without a
 * later UpdateFile are lost.
 */
#include "platform/rtl/inifiles.h"

#include "platform/rtl/fileutils.h"
#include "platform/rtl/inifiles_detail.h"
#include "platform/rtl/streams.h"
#include "platform/rtl/stringlist.h"
#include "platform/rtl/scopeguard.h"

#include <windows.h>

#include <algorithm>

namespace {

// Names of sections and keys compare as the profile functions compare them:
// without regard to case, in any script.
bool SameNoCase(const std::wstring& a, const std::wstring& b) {
    // The lengths are passed, so the comparison does not stop at a null character. A failed call
    // returns 0 and counts as different.
    return CompareStringOrdinal(a.data(), static_cast<int>(a.size()), b.data(),
                                static_cast<int>(b.size()), TRUE) == CSTR_EQUAL;
}

std::wstring BytesToHex(const std::string& bytes) {
    static const wchar_t digits[] = L"0123456789ABCDEF";
    std::wstring text(bytes.size() * 2, L'0');
    for (std::size_t i = 0; i < bytes.size(); ++i) {
        // Made unsigned first: a char of 0xF0 may be negative, and its shifted value would then
        // index before the start of digits. The byte 0x1F gives 1 and 15, so "1F".
        auto b = static_cast<unsigned char>(bytes[i]);
        text[2 * i] = digits[b >> 4];
        text[2 * i + 1] = digits[b & 15];
    }
    return text;
}

// A list of names each ended by a null character, the list by another.
void AddNullSeparated(const wchar_t* p, TStrings* strings) {
    // For "a", null, "b", null, null it adds "a" and "b" and stops at the second null in a row. A
    // list that starts with null adds nothing. The buffer must hold that last null, which the
    // callers put in place.
    while (*p) {
        std::wstring name(p);
        strings->Add(name);
        p += name.size() + 1;
    }
}

}  // namespace

// Shared with the registry's INI file (registry.cpp).
namespace inifiles_detail {

// Decimal, or hexadecimal after "$" or "0x"; anything else is not an integer.
int IniStrToInt(const std::wstring& text, int defaultValue) {
    std::wstring s = Trim(text);
    std::size_t digits = (!s.empty() && (s[0] == L'-' || s[0] == L'+')) ? 1 : 0;
    // Refuses "x1F" and "-x1F" before StrToIntDef sees them. "0x1F" passes, since its first
    // character after any sign is "0".
    if (digits < s.size() && (s[digits] == L'x' || s[digits] == L'X')) return defaultValue;
    return StrToIntDef(s, defaultValue);
}

// The bytes of hexadecimal text, up to the first pair that is not one.
std::string HexToBytes(const std::wstring& text) {
    auto digit = [](wchar_t c) {
        return c >= L'0' && c <= L'9'   ? c - L'0'
               : c >= L'A' && c <= L'F' ? c - L'A' + 10
               : c >= L'a' && c <= L'f' ? c - L'a' + 10
                                        : -1;
    };
    std::string bytes;
    // Takes whole pairs only, so an odd last digit is dropped: "1F2" gives the single byte 31 (1 *
    // 16 + 15). "0AG1FF" gives one byte too, as the pair "G1" ends the loop.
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
    // A position at or past the end leaves nothing to read and gives an empty string.
    if (size <= 0) return {};
    // ReadBuffer is given its count as an int, so a longer remainder is refused instead of being
    // cut by the cast.
    if (size > 0x7FFFFFFF) throw EReadError(SReadError);
    std::string bytes(static_cast<std::size_t>(size), '\0');
    stream->ReadBuffer(bytes.data(), static_cast<int>(size));
    return bytes;
}

// Writes bytes into stream at its position and leaves the position there.
int PutBytes(TStream* stream, const std::string& bytes) {
    if (bytes.empty()) return 0;
    // The position is noted before the write moves it, so the caller can read the bytes straight
    // away. With the position at 10, four bytes fill 10 to 13 and the position is 10 again.
    // Content after them is not cut off.
    std::int64_t pos = stream->Position();
    stream->WriteBuffer(bytes.data(), static_cast<int>(bytes.size()));
    stream->SetPosition(pos);
    return static_cast<int>(bytes.size());
}

}  // namespace inifiles_detail

using inifiles_detail::HexToBytes;
using inifiles_detail::IniStrToInt;
using inifiles_detail::PutBytes;
using inifiles_detail::RemainingBytes;

// ---------------------------------------------------------------------------
// TCustomIniFile
// ---------------------------------------------------------------------------

int TCustomIniFile::ReadInteger(const std::wstring& section, const std::wstring& ident,
                                int defaultValue) {
    // The empty default sends a missing key down the same path as a key with empty text.
    return IniStrToInt(ReadString(section, ident, L""), defaultValue);
}

void TCustomIniFile::WriteInteger(const std::wstring& section, const std::wstring& ident,
                                  int value) {
    WriteString(section, ident, IntToStr(value));
}

bool TCustomIniFile::ReadBool(const std::wstring& section, const std::wstring& ident,
                              bool defaultValue) {
    // The default travels as 1 or 0, so text that is not an integer gives defaultValue back, while
    // "2" reads as true.
    return ReadInteger(section, ident, defaultValue ? 1 : 0) != 0;
}

void TCustomIniFile::WriteBool(const std::wstring& section, const std::wstring& ident,
                               bool value) {
    WriteString(section, ident, value ? L"1" : L"0");
}

int TCustomIniFile::ReadBinaryStream(const std::wstring& section, const std::wstring& name,
                                     TStream* value) {
    // A missing key decodes to no bytes, and PutBytes then leaves the stream untouched and returns
    // 0.
    return PutBytes(value, HexToBytes(ReadString(section, name, L"")));
}

void TCustomIniFile::WriteBinaryStream(const std::wstring& section, const std::wstring& name,
                                       TStream* value) {
    WriteString(section, name, BytesToHex(RemainingBytes(value)));
}

// Here a section without keys counts as absent. TMemIniFile overrides this and counts it as
// present.
bool TCustomIniFile::SectionExists(const std::wstring& section) {
    TStringList keys;
    ReadSection(section, &keys);
    return keys.Count() > 0;
}

// Looks for the name among the keys instead of reading the value, so a key with an empty value is
// found.
bool TCustomIniFile::ValueExists(const std::wstring& section, const std::wstring& ident) {
    TStringList keys;
    ReadSection(section, &keys);
    return keys.IndexOf(ident) >= 0;
}

void TCustomIniFile::ReadSectionValues(const std::wstring& section, TStrings* strings) {
    TStringList names;
    // The names go into a list of their own before strings is cleared, so strings keeps its
    // content if this read throws.
    ReadSection(section, &names);
    strings->BeginUpdate();
    // The guard calls EndUpdate even when a ReadString below throws, which keeps it paired with
    // BeginUpdate.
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
    DWORD cut = (section && key) ? 1 : 2;
    std::vector<wchar_t> buffer(1024);
    for (;;) {
        auto size = static_cast<DWORD>(buffer.size());
        length = GetPrivateProfileStringW(section, key, defaultValue, buffer.data(), size,
                                          fileName.c_str());
        // A cut answer fills the buffer to its limit. At 1024 characters a cut value reports 1023,
        // and 1023 + 1 is not below 1024, so the buffer doubles; a cut list reports 1022 and does
        // the same. An answer that fits exactly looks alike and costs one more round. At 16777216
        // characters the loop gives up growing and returns what it has.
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
    // Only length characters are taken, as the rest of the buffer is spare room.
    return std::wstring(buffer.data(), length);
}

void TIniFile::WriteString(const std::wstring& section, const std::wstring& ident,
                           const std::wstring& value) {
    // A new file starts as UTF-16LE, so that the profile functions keep
    // every character. A folder that does not exist leaves the write to
    // fail below.
    if (!FileExists(fileName_)) {
        // CREATE_NEW fails if the file has appeared since the check, so another writer's content
        // is not overwritten by the mark.
        HANDLE file = CreateFileW(fileName_.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_NEW,
                                  FILE_ATTRIBUTE_NORMAL, nullptr);
        if (file != INVALID_HANDLE_VALUE) {
            static const unsigned char bom[2] = {0xFF, 0xFE};
            DWORD written;
            WriteFile(file, bom, 2, &written, nullptr);
            // The file was opened without sharing, so it must be closed before the profile
            // function below can open it.
            CloseHandle(file);
        }
    }
    // An empty value still passes a valid pointer and is stored as an empty text. A null pointer
    // would delete the key instead.
    if (!WritePrivateProfileStringW(section.c_str(), ident.c_str(), value.c_str(),
                                    fileName_.c_str()))
        throw EIniFileException(SIniFileWriteError, {fileName_});
}

void TIniFile::ReadSection(const std::wstring& section, TStrings* strings) {
    DWORD length;
    // A null key asks for all key names of the section, not for a value.
    auto buffer = ProfileString(section.c_str(), nullptr, L"", fileName_, length);
    // Makes sure that the walk in AddNullSeparated meets the end of the list. An empty answer has
    // length 0, so the first character becomes null and no name is added. The minimum keeps the
    // index inside the buffer.
    buffer[std::min<std::size_t>(length, buffer.size() - 1)] = L'\0';
    strings->BeginUpdate();
    const TScopeGuard endUpdate([&] { strings->EndUpdate(); });
    strings->Clear();
    AddNullSeparated(buffer.data(), strings);
}

void TIniFile::ReadSections(TStrings* strings) {
    DWORD length;
    // With section and key both null, the answer is the list of section names.
    auto buffer = ProfileString(nullptr, nullptr, L"", fileName_, length);
    buffer[std::min<std::size_t>(length, buffer.size() - 1)] = L'\0';
    strings->BeginUpdate();
    const TScopeGuard endUpdate([&] { strings->EndUpdate(); });
    strings->Clear();
    AddNullSeparated(buffer.data(), strings);
}

void TIniFile::EraseSection(const std::wstring& section) {
    if (!FileExists(fileName_)) return;
    // A null key removes the whole section with its keys. A missing file has nothing to erase and
    // returned above without an error.
    if (!WritePrivateProfileStringW(section.c_str(), nullptr, nullptr, fileName_.c_str()))
        throw EIniFileException(SIniFileWriteError, {fileName_});
}

void TIniFile::DeleteKey(const std::wstring& section, const std::wstring& ident) {
    if (!FileExists(fileName_)) return;
    // A null value removes the key. Unlike EraseSection, a refused write raises nothing here.
    WritePrivateProfileStringW(section.c_str(), ident.c_str(), nullptr, fileName_.c_str());
}

void TIniFile::UpdateFile() {
    // With three null pointers no setting changes; the call only flushes the cached file, as in
    // the destructor. Its result is not checked.
    WritePrivateProfileStringW(nullptr, nullptr, nullptr, fileName_.c_str());
}

// ---------------------------------------------------------------------------
// TMemIniFile
// ---------------------------------------------------------------------------

TMemIniFile::TMemIniFile(const std::wstring& fileName) : TCustomIniFile(fileName) {
    // caseSensitive_ is still false at this point, so "[A]" and "[a]" are merged while loading.
    // Turning case sensitivity on later does not part them again.
    LoadValues();
}

TMemIniFile::TMemIniFile(TStream* stream) : TCustomIniFile(L""), stream_(stream) {
    LoadValues();
}

// The stream goes before the file name. With neither a stream nor an existing file, list stays
// empty and SetStrings leaves an empty store, dropping what was held before.
void TMemIniFile::LoadValues() {
    TStringList list;
    if (stream_)
        list.LoadFromStream(stream_);
    else if (!fileName_.empty() && FileExists(fileName_))
        list.LoadFromFile(fileName_);
    SetStrings(&list);
}

bool TMemIniFile::Same(const std::wstring& a, const std::wstring& b) const {
    return caseSensitive_ ? a == b : SameNoCase(a, b);
}

// Returns the first match or null. The pointer goes into sections_ and is good only until a
// section is added or removed.
TMemIniFile::Section* TMemIniFile::FindSection(const std::wstring& name) {
    for (auto& s : sections_)
        if (Same(s.name, name)) return &s;
    return nullptr;
}

// Accepts a null section, so calls can be nested as FindEntry(FindSection(section), ident). Lines
// without "=" are passed over, and of repeated keys the first is found.
TMemIniFile::Entry* TMemIniFile::FindEntry(Section* section, const std::wstring& ident) {
    if (section)
        for (auto& e : section->entries)
            if (e.hasValue && Same(e.name, ident)) return &e;
    return nullptr;
}

void TMemIniFile::Clear() { sections_.clear(); }

void TMemIniFile::GetStrings(TStrings* list) {
    list->BeginUpdate();
    const TScopeGuard endUpdate([&] { list->EndUpdate(); });
    list->Clear();
    for (auto& s : sections_) {
        list->Add(L"[" + s.name + L"]");
        // A line without "=" is written back from name alone, so it does not gain a "=" it never
        // had.
        for (auto& e : s.entries) list->Add(e.hasValue ? e.name + L"=" + e.value : e.name);
        list->Add(L"");
    }
}

void TMemIniFile::SetStrings(TStrings* list) {
    Clear();
    // The open section is remembered by index, because push_back may move the sections in memory
    // and leave a pointer dangling.
    std::size_t current = 0;
    bool inSection = false;
    for (int i = 0; i < list->Count(); ++i) {
        std::wstring line = Trim(list->Strings(i));
        if (line.empty() || line[0] == L';') continue;
        if (line.size() >= 2 && line.front() == L'[' && line.back() == L']') {
            // "[ Main ]" gives the name "Main", and "[]" gives a section with an empty name.
            std::wstring name = Trim(line.substr(1, line.size() - 2));
            Section* s = FindSection(name);
            if (!s) {
                sections_.push_back(Section{name, {}});
                s = &sections_.back();
            }
            current = static_cast<std::size_t>(s - sections_.data());
            inSection = true;
        } else if (inSection) {
            // Splits at the first "=" only: "a = b = c" becomes the name "a" and the value "b =
            // c". Repeated keys are all kept as entries, though lookups find the first.
            std::size_t eq = line.find(L'=');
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
    // Letting go of the stream makes LoadValues and UpdateFile turn to the file. Without reload
    // the content stays, and the next UpdateFile writes it under the new name; with reload a
    // missing file empties the store.
    stream_ = nullptr;
    if (reload) LoadValues();
}

std::wstring TMemIniFile::ReadString(const std::wstring& section, const std::wstring& ident,
                                     const std::wstring& defaultValue) {
    Entry* e = FindEntry(FindSection(section), ident);
    // A key stored with an empty value returns that empty text; the default is only for a key that
    // is not there.
    return e ? e->value : defaultValue;
}

void TMemIniFile::WriteString(const std::wstring& section, const std::wstring& ident,
                              const std::wstring& value) {
    Section* s = FindSection(section);
    if (!s) {
        sections_.push_back(Section{section, {}});
        // Taken after push_back, which may have moved the sections.
        s = &sections_.back();
    }
    if (Entry* e = FindEntry(s, ident))
        e->value = value;
    else
        s->entries.push_back(Entry{ident, value, true});
}

// Gives only entries that have a value, and a repeated key appears once for each entry.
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

// Walks the entries directly, where the inherited version reads names and then looks up values. So
// repeated keys show their own values, not the first one each time, and lines without "=" are
// included.
void TMemIniFile::ReadSectionValues(const std::wstring& section, TStrings* strings) {
    strings->BeginUpdate();
    const TScopeGuard endUpdate([&] { strings->EndUpdate(); });
    strings->Clear();
    if (Section* s = FindSection(section))
        for (auto& e : s->entries) strings->Add(e.hasValue ? e.name + L"=" + e.value : e.name);
}

void TMemIniFile::EraseSection(const std::wstring& section) {
    // Removes every match, not just the first. "A" and "a" can both exist if they were written
    // while case sensitivity was on, and both go once it is off.
    std::erase_if(sections_, [&](const Section& s) { return Same(s.name, section); });
}

void TMemIniFile::DeleteKey(const std::wstring& section, const std::wstring& ident) {
    Section* s = FindSection(section);
    if (!s) return;
    // Uses the same test as FindEntry but needs an iterator for erase. A line without "=" is not
    // matched, even if its text equals ident.
    auto it = std::find_if(s->entries.begin(), s->entries.end(),
                           [&](const Entry& e) { return e.hasValue && Same(e.name, ident); });
    if (it != s->entries.end()) s->entries.erase(it);
}

bool TMemIniFile::SectionExists(const std::wstring& section) {
    // A section that was read or left without keys still counts as existing.
    return FindSection(section) != nullptr;
}

bool TMemIniFile::ValueExists(const std::wstring& section, const std::wstring& ident) {
    // Uses the same lookup as ReadString, so it is true exactly when ReadString would not return
    // its default for want of the key.
    return FindEntry(FindSection(section), ident) != nullptr;
}

void TMemIniFile::UpdateFile() {
    TStringList list;
    GetStrings(&list);
    if (stream_) {
        // The old text is removed before saving, so a shorter new text leaves no tail behind. The
        // whole stream is replaced, including bytes that lay before the position where loading
        // began.
        stream_->SetPosition(0);
        stream_->SetSize(0);
        list.SaveToStream(stream_);
    } else if (!fileName_.empty()) {
        list.SaveToFile(fileName_);
    }
}
