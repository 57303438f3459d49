// The registry seen as an INI file (TRegistryIniFile), and read-only access
// to the registry (TRegistry).
#pragma once

#include "platform/rtl/inifiles.h"

#include <cstdint>
#include <string>
#include <vector>

class TStream;
class TStrings;

struct HKEY__;
typedef HKEY__* HKEY;

// The registry under HKEY_CURRENT_USER seen as an INI file. FileName is the
// key path of the store ("\Software\Company\Program\"). A section is a key:
// a section starting with "\" is a path from the root, the empty section
// is the store's own key, any other a subkey of it. Strings (and booleans)
// are REG_SZ values, integers REG_DWORD, binary values REG_BINARY. Reading
// opens keys read-only and creates nothing; writing creates the keys it
// needs and raises EIniFileException "Unable to write to %s" when refused.
class TRegistryIniFile : public TCustomIniFile {
    AE_CLASS(TRegistryIniFile, TCustomIniFile)
public:
    explicit TRegistryIniFile(const std::wstring& fileName);

    std::wstring ReadString(const std::wstring& section, const std::wstring& ident,
                            const std::wstring& defaultValue) override;
    void WriteString(const std::wstring& section, const std::wstring& ident,
                     const std::wstring& value) override;
    int ReadInteger(const std::wstring& section, const std::wstring& ident,
                    int defaultValue) override;
    void WriteInteger(const std::wstring& section, const std::wstring& ident, int value) override;
    int ReadBinaryStream(const std::wstring& section, const std::wstring& name,
                         TStream* value) override;
    void WriteBinaryStream(const std::wstring& section, const std::wstring& name,
                           TStream* value) override;
    // The value names of the section's key.
    void ReadSection(const std::wstring& section, TStrings* strings) override;
    // The subkeys of the store's key.
    void ReadSections(TStrings* strings) override;
    // Deletes the section's key with everything under it.
    void EraseSection(const std::wstring& section) override;
    void DeleteKey(const std::wstring& section, const std::wstring& ident) override;
    bool SectionExists(const std::wstring& section) override;
    bool ValueExists(const std::wstring& section, const std::wstring& ident) override;
    void UpdateFile() override {}

private:
    std::wstring KeyPath(const std::wstring& section) const;
    void WriteValue(const std::wstring& section, const std::wstring& ident, std::uint32_t type,
                    const void* data, std::uint32_t size);
    // The value's type and bytes; false when the key or value is missing.
    bool QueryValue(const std::wstring& section, const std::wstring& ident, std::uint32_t& type,
                    std::string& data);
};

// ---------------------------------------------------------------------------
// Read-only registry access
// ---------------------------------------------------------------------------

enum TRegDataType { rdUnknown, rdString, rdExpandString, rdInteger, rdBinary };

// A failed registry read: "Invalid data type for '%s'".
class ERegistryException : public Exception {
public:
    using Exception::Exception;
};

// Opens registry keys for reading and reads their values and subkeys. Key
// paths are relative to the root key; a leading "\" is allowed.
class TRegistry : public TObject {
    AE_CLASS(TRegistry, TObject)
public:
    // The root is HKEY_CURRENT_USER unless given.
    TRegistry();
    explicit TRegistry(HKEY rootKey);
    ~TRegistry() override;

    HKEY RootKey() const { return rootKey_; }
    void SetRootKey(HKEY value);
    HKEY CurrentKey() const { return currentKey_; }
    // Opens key for reading as the current key; false when it does not open.
    bool OpenKeyReadOnly(const std::wstring& key);
    void CloseKey();
    bool KeyExists(const std::wstring& key);

    // Of the current key:
    bool ValueExists(const std::wstring& name);
    bool HasSubKeys();
    void GetKeyNames(TStrings* strings);
    void GetValueNames(TStrings* strings);
    TRegDataType GetDataType(const std::wstring& name);
    // Size in bytes; -1 when the value does not exist.
    int GetDataSize(const std::wstring& name);
    // A text value (REG_SZ or REG_EXPAND_SZ, unexpanded); empty when the
    // value does not exist; another type raises ERegistryException.
    std::wstring ReadString(const std::wstring& name);
    // A REG_DWORD value; a missing value or another type raises.
    int ReadInteger(const std::wstring& name);
    // Copies up to size bytes of the value into buffer and returns their
    // number; a missing value raises.
    int ReadBinaryData(const std::wstring& name, void* buffer, int size);

private:
    bool Query(const std::wstring& name, std::uint32_t& type, std::string& data);

    HKEY rootKey_;
    HKEY currentKey_ = nullptr;
};
