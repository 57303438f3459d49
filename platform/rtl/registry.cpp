/*
 * Stores INI-style sections and values in the registry under HKEY_CURRENT_USER, and gives
 * read-only access to registry keys under a chosen root. In the INI store, KeyPath turns a section
 * into a key path, and a key handle lives only for the length of one call. The reader instead
 * keeps one open key between calls, and its queries go to the root while no key is open. Both
 * sides fetch a value as a type plus raw bytes through QueryKeyValue, then decode the bytes with
 * TextOfValue or DwordOfValue once the type has been checked.
 */
#include "platform/rtl/registry.h"

#include "platform/rtl/inifiles_detail.h"
#include "platform/rtl/streams.h"
#include "platform/rtl/stringlist.h"
#include "platform/rtl/scopeguard.h"

#include <windows.h>

#include <algorithm>

using inifiles_detail::HexToBytes;
using inifiles_detail::IniStrToInt;
using inifiles_detail::PutBytes;
using inifiles_detail::RemainingBytes;

// ---------------------------------------------------------------------------
// TRegistryIniFile
// ---------------------------------------------------------------------------

namespace {

// Registry calls take a subkey path without a leading backslash, so both ends are trimmed and
// inner separators stay: "\Software\Company\" becomes "Software\Company". A path of backslashes
// alone gives an empty string, because b runs up to e.
std::wstring StripBackslashes(const std::wstring& path) {
    std::size_t b = 0, e = path.size();
    while (b < e && path[b] == L'\\') ++b;
    while (e > b && path[e - 1] == L'\\') --e;
    return path.substr(b, e - b);
}

// The bytes of a value, or false when it does not exist.
bool QueryKeyValue(HKEY key, const std::wstring& name, std::uint32_t& type, std::string& data) {
    DWORD size = 0, t = 0;
    // This call passes no buffer and only asks for the size; the loop below fetches the bytes.
    LONG r = RegQueryValueExW(key, name.c_str(), nullptr, &t, nullptr, &size);
    if (r != ERROR_SUCCESS) return false;
    for (;;) {
        data.assign(size, '\0');
        DWORD got = size;
        r = RegQueryValueExW(key, name.c_str(), nullptr, &t,
                             reinterpret_cast<BYTE*>(data.data()), &got);
        if (r == ERROR_MORE_DATA) {
            // The value can grow between the two calls. The size the system reports is used when
            // it is larger; otherwise the buffer grows by itself, for example from 0 to 16 and
            // then to 48, so that a retry never repeats the same size.
            size = got > size ? got : size * 2 + 16;
            continue;
        }
        if (r != ERROR_SUCCESS) return false;
        // The value may also have shrunk since its size was asked, so the padding behind the bytes
        // received is cut off. The type comes from this same call and so belongs to these bytes.
        data.resize(got);
        type = t;
        return true;
    }
}

// Builds UTF-16 text from byte pairs, low byte first, so the bytes 41 00 00 00 give "A". An odd
// last byte is ignored. Stored text may or may not carry a terminator, so zeros at the end are
// dropped however many there are.
std::wstring TextOfValue(const std::string& data) {
    std::wstring text(data.size() / 2, L'\0');
    for (std::size_t i = 0; i < text.size(); ++i)
        text[i] = static_cast<wchar_t>(static_cast<unsigned char>(data[2 * i]) |
                                       (static_cast<unsigned char>(data[2 * i + 1]) << 8));
    while (!text.empty() && text.back() == L'\0') text.pop_back();
    return text;
}

// The caller must have checked that data holds at least four bytes. The lowest byte comes first:
// 01 02 00 00 gives 513. Going through unsigned char keeps bytes from 0x80 up from being
// sign-extended, and the top byte is widened first so that its shift does not reach the sign bit
// of an int.
std::uint32_t DwordOfValue(const std::string& data) {
    return static_cast<unsigned char>(data[0]) | (static_cast<unsigned char>(data[1]) << 8) |
           (static_cast<unsigned char>(data[2]) << 16) |
           (static_cast<std::uint32_t>(static_cast<unsigned char>(data[3])) << 24);
}

void EnumNames(HKEY key, bool subkeys, TStrings* strings) {
    // Room for the longest value name the registry allows, 16383 characters, and its terminator;
    // key names are much shorter.
    std::vector<wchar_t> name(16384);
    for (DWORD i = 0;; ++i) {
        // length is the buffer size on the way in and the name's length on the way out, so it must
        // be set again for each name.
        DWORD length = static_cast<DWORD>(name.size());
        LONG r = subkeys ? RegEnumKeyExW(key, i, name.data(), &length, nullptr, nullptr, nullptr,
                                         nullptr)
                         : RegEnumValueW(key, i, name.data(), &length, nullptr, nullptr, nullptr,
                                         nullptr);
        // The end of the list and a real error both stop here, and the names added so far stay in
        // strings.
        if (r != ERROR_SUCCESS) break;
        strings->Add(std::wstring(name.data(), length));
    }
}

}  // namespace

TRegistryIniFile::TRegistryIniFile(const std::wstring& fileName) : TCustomIniFile(fileName) {}

// With the store "\Software\Company\Program\", the section "Forms" gives
// "Software\Company\Program\Forms", while "\Software\Other" gives "Software\Other" and leaves the
// store's path out. The result has no backslash at either end, as the registry calls below need
// it.
std::wstring TRegistryIniFile::KeyPath(const std::wstring& section) const {
    std::wstring base = StripBackslashes(fileName_);
    if (section.empty()) return base;
    if (section[0] == L'\\') return StripBackslashes(section);
    std::wstring sub = StripBackslashes(section);
    return base.empty() ? sub : base + L"\\" + sub;
}

// A key that does not open and a value that cannot be read look the same to the caller. The bytes
// are copied into data, so they outlive the key handle.
bool TRegistryIniFile::QueryValue(const std::wstring& section, const std::wstring& ident,
                                  std::uint32_t& type, std::string& data) {
    HKEY key;
    if (RegOpenKeyExW(HKEY_CURRENT_USER, KeyPath(section).c_str(), 0, KEY_READ, &key) !=
        ERROR_SUCCESS)
        return false;
    bool found = QueryKeyValue(key, ident, type, data);
    RegCloseKey(key);
    return found;
}

void TRegistryIniFile::WriteValue(const std::wstring& section, const std::wstring& ident,
                                  std::uint32_t type, const void* data, std::uint32_t size) {
    std::wstring path = KeyPath(section);
    HKEY key;
    // Creates the missing keys along the path too, so a first write needs no preparation.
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
    // A number reads as signed decimal text: the bytes FF FF FF FF give "-1". A REG_DWORD that is
    // not four bytes long falls through to the default.
    if (type == REG_DWORD && data.size() == 4)
        return IntToStr(static_cast<std::int32_t>(DwordOfValue(data)));
    return defaultValue;
}

void TRegistryIniFile::WriteString(const std::wstring& section, const std::wstring& ident,
                                   const std::wstring& value) {
    // The size is in bytes and includes the terminator: "ab" is stored as 6 bytes. TextOfValue
    // takes the terminator off again.
    WriteValue(section, ident, REG_SZ, value.c_str(),
               static_cast<std::uint32_t>((value.size() + 1) * sizeof(wchar_t)));
}

int TRegistryIniFile::ReadInteger(const std::wstring& section, const std::wstring& ident,
                                  int defaultValue) {
    std::uint32_t type;
    std::string data;
    if (!QueryValue(section, ident, type, data)) return defaultValue;
    if (type == REG_DWORD && data.size() == 4) return static_cast<std::int32_t>(DwordOfValue(data));
    // Numbers kept as text are accepted too: "$1F" reads as 31, and text that is no integer gives
    // defaultValue.
    if (type == REG_SZ || type == REG_EXPAND_SZ) return IniStrToInt(TextOfValue(data), defaultValue);
    return defaultValue;
}

void TRegistryIniFile::WriteInteger(const std::wstring& section, const std::wstring& ident,
                                    int value) {
    // A negative value keeps its bit pattern, -1 becoming 0xFFFFFFFF, and ReadInteger casts it
    // back to the same number.
    DWORD v = static_cast<DWORD>(value);
    WriteValue(section, ident, REG_DWORD, &v, sizeof v);
}

int TRegistryIniFile::ReadBinaryStream(const std::wstring& section, const std::wstring& name,
                                       TStream* value) {
    std::uint32_t type;
    std::string data;
    if (!QueryValue(section, name, type, data)) return 0;
    if (type == REG_BINARY) return PutBytes(value, data);
    // Binary data may also be held as hexadecimal text, which is decoded before it is written.
    // With a missing value or another type the stream is not touched.
    if (type == REG_SZ || type == REG_EXPAND_SZ) return PutBytes(value, HexToBytes(TextOfValue(data)));
    return 0;
}

void TRegistryIniFile::WriteBinaryStream(const std::wstring& section, const std::wstring& name,
                                         TStream* value) {
    // Only what lies after the stream's position is stored, so the caller must rewind a stream it
    // has just filled. A stream at its end stores a value of zero bytes.
    std::string bytes = RemainingBytes(value);
    WriteValue(section, name, REG_BINARY, bytes.data(), static_cast<std::uint32_t>(bytes.size()));
}

void TRegistryIniFile::ReadSection(const std::wstring& section, TStrings* strings) {
    strings->BeginUpdate();
    // Made before Clear, so that EndUpdate runs even if filling the list raises.
    const TScopeGuard endUpdate([&] { strings->EndUpdate(); });
    strings->Clear();
    HKEY key;
    if (RegOpenKeyExW(HKEY_CURRENT_USER, KeyPath(section).c_str(), 0, KEY_READ, &key) ==
        ERROR_SUCCESS) {
        // A key that does not exist leaves the list empty. The key's default value, when set, is
        // listed under an empty name.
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
        // Lists one level only; deeper subkeys do not appear.
        EnumNames(key, true, strings);
        RegCloseKey(key);
    }
}

void TRegistryIniFile::EraseSection(const std::wstring& section) {
    std::wstring path = KeyPath(section);
    // An empty path is the root of the user's registry: never erased.
    if (path.empty()) return;
    // RegDeleteKeyW refuses a key that still has subkeys, so the tree beneath goes first. Neither
    // result is looked at, so erasing a missing section passes quietly. An empty section means the
    // store's own key, and erasing it removes the whole store.
    RegDeleteTreeW(HKEY_CURRENT_USER, path.c_str());
    RegDeleteKeyW(HKEY_CURRENT_USER, path.c_str());
}

// Removes one value; the section's key stays, even when it is left without values. A missing key
// or value is no error.
void TRegistryIniFile::DeleteKey(const std::wstring& section, const std::wstring& ident) {
    HKEY key;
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
    return QueryValue(section, ident, type, data);
}

// ---------------------------------------------------------------------------
// TRegistry
// ---------------------------------------------------------------------------

TRegistry::TRegistry() : rootKey_(HKEY_CURRENT_USER) {}

TRegistry::TRegistry(HKEY rootKey) : rootKey_(rootKey) {}

TRegistry::~TRegistry() { CloseKey(); }

void TRegistry::SetRootKey(HKEY value) {
    // The open key belongs to the old root, so it is closed; until another is opened, queries go
    // to the new root.
    CloseKey();
    rootKey_ = value;
}

namespace {
// A path with a leading "\" starts at the root; others at the open key.
bool OpenRelative(HKEY root, HKEY current, const std::wstring& path, HKEY& result) {
    bool absolute = !path.empty() && path[0] == L'\\';
    // With no key open, a path without a leading backslash also starts at the root.
    HKEY base = (absolute || !current) ? root : current;
    return RegOpenKeyExW(base, StripBackslashes(path).c_str(), 0, KEY_READ, &result) ==
           ERROR_SUCCESS;
}
}  // namespace

bool TRegistry::OpenKeyReadOnly(const std::wstring& key) {
    HKEY opened;
    if (!OpenRelative(rootKey_, currentKey_, key, opened)) return false;
    // The old key is closed only after the new one has opened: a relative path is resolved against
    // it, and on failure it stays current.
    CloseKey();
    currentKey_ = opened;
    return true;
}

void TRegistry::CloseKey() {
    if (currentKey_) RegCloseKey(currentKey_);
    // Clearing the handle makes a second call harmless and sends later queries to the root.
    currentKey_ = nullptr;
}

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

TRegDataType TRegistry::GetDataType(const std::wstring& name) {
    std::uint32_t type;
    std::string data;
    if (!Query(name, type, data)) return rdUnknown;
    switch (type) {
    case REG_SZ: return rdString;
    case REG_EXPAND_SZ: return rdExpandString;
    case REG_DWORD: return rdInteger;
    case REG_BINARY: return rdBinary;
    // Types without a case, such as REG_QWORD, give the same answer as a missing value.
    default: return rdUnknown;
    }
}

int TRegistry::GetDataSize(const std::wstring& name) {
    std::uint32_t type;
    std::string data;
    // For text this counts the stored terminator as well: "ab" written with one gives 6.
    return Query(name, type, data) ? static_cast<int>(data.size()) : -1;
}

std::wstring TRegistry::ReadString(const std::wstring& name) {
    std::uint32_t type;
    std::string data;
    if (!Query(name, type, data)) return L"";
    if (type != REG_SZ && type != REG_EXPAND_SZ)
        throw ERegistryException(L"Invalid data type for '%s'", {name});
    return TextOfValue(data);
}

int TRegistry::ReadInteger(const std::wstring& name) {
    std::uint32_t type;
    std::string data;
    // The size check guards DwordOfValue, which reads four bytes without looking at the length.
    if (!Query(name, type, data) || type != REG_DWORD || data.size() != 4)
        throw ERegistryException(L"Invalid data type for '%s'", {name});
    return static_cast<std::int32_t>(DwordOfValue(data));
}

int TRegistry::ReadBinaryData(const std::wstring& name, void* buffer, int size) {
    std::uint32_t type;
    std::string data;
    if (!Query(name, type, data)) throw ERegistryException(L"Invalid data type for '%s'", {name});
    // The smaller of the two sizes wins: 10 bytes asked of a 4-byte value copy 4. A negative size
    // counts as 0.
    int n = std::min(std::max(size, 0), static_cast<int>(data.size()));
    std::copy_n(data.data(), n, static_cast<char*>(buffer));
    return n;
}
