// Settings stores of sections and keys: the common interface
// TCustomIniFile, the INI file read and written at each call (TIniFile) and
// the INI text held in memory (TMemIniFile). The registry seen as an INI
// file is in platform/rtl/registry.h.
#pragma once

#include "platform/rtl/classes.h"

#include <cstdint>
#include <string>
#include <vector>

class TStream;
class TStrings;

// A write the store refuses: "Unable to write to %s" with the file name.
class EIniFileException : public Exception {
public:
    using Exception::Exception;
};
inline constexpr const wchar_t* SIniFileWriteError = L"Unable to write to %s";

// Sections of keys with text values. Integers are written as decimal text
// and read from decimal or hexadecimal text ("$1F", "0x1F"); any other text
// reads as the default. Booleans are written "1" and "0" and read as true
// when the integer read is not 0. Binary values are written as two
// upper-case hexadecimal digits per byte.
class TCustomIniFile : public TObject {
    AE_CLASS(TCustomIniFile, TObject)
public:
    explicit TCustomIniFile(const std::wstring& fileName) : fileName_(fileName) {}
    const std::wstring& FileName() const { return fileName_; }

    // Values
    virtual std::wstring ReadString(const std::wstring& section, const std::wstring& ident,
                                    const std::wstring& defaultValue) = 0;
    virtual void WriteString(const std::wstring& section, const std::wstring& ident,
                             const std::wstring& value) = 0;
    virtual int ReadInteger(const std::wstring& section, const std::wstring& ident,
                            int defaultValue);
    virtual void WriteInteger(const std::wstring& section, const std::wstring& ident, int value);
    virtual bool ReadBool(const std::wstring& section, const std::wstring& ident,
                          bool defaultValue);
    virtual void WriteBool(const std::wstring& section, const std::wstring& ident, bool value);
    // Writes the stored bytes into value at its position (the position is
    // left where it was) and returns their count; 0 when there are none.
    // Hexadecimal text is decoded up to the first pair that is not one.
    virtual int ReadBinaryStream(const std::wstring& section, const std::wstring& name,
                                 TStream* value);
    // Stores the bytes of value from its position to its end.
    virtual void WriteBinaryStream(const std::wstring& section, const std::wstring& name,
                                   TStream* value);

    // Sections
    // The key names of a section, in their order.
    virtual void ReadSection(const std::wstring& section, TStrings* strings) = 0;
    // The section names, in their order.
    virtual void ReadSections(TStrings* strings) = 0;
    // The lines "name=value" of a section.
    // Fills strings with "name=value" lines of the section; the default reads
    // the names and then each value.
    virtual void ReadSectionValues(const std::wstring& section, TStrings* strings);
    virtual void EraseSection(const std::wstring& section) = 0;
    virtual void DeleteKey(const std::wstring& section, const std::wstring& ident) = 0;
    virtual bool SectionExists(const std::wstring& section);
    virtual bool ValueExists(const std::wstring& section, const std::wstring& ident);
    // Makes the changes permanent (a file store writes its file).
    virtual void UpdateFile() = 0;

protected:
    std::wstring fileName_;
};

// An INI file read and written through the system's profile functions at
// each call; nothing is cached. A file this class creates is UTF-16LE with
// a byte-order mark, so that text in any script survives. A file name
// without a folder names a file in the Windows folder, as the profile
// functions do; give full paths.
class TIniFile : public TCustomIniFile {
    AE_CLASS(TIniFile, TCustomIniFile)
public:
    explicit TIniFile(const std::wstring& fileName) : TCustomIniFile(fileName) {}
    ~TIniFile() override;

    std::wstring ReadString(const std::wstring& section, const std::wstring& ident,
                            const std::wstring& defaultValue) override;
    // Raises EIniFileException "Unable to write to %s" when refused.
    void WriteString(const std::wstring& section, const std::wstring& ident,
                     const std::wstring& value) override;
    void ReadSection(const std::wstring& section, TStrings* strings) override;
    void ReadSections(TStrings* strings) override;
    void EraseSection(const std::wstring& section) override;
    void DeleteKey(const std::wstring& section, const std::wstring& ident) override;
    void UpdateFile() override;
};

// INI text held in memory: read from a file (when it exists), a stream or
// a string list, written back by UpdateFile. Sections and keys keep their
// order; names compare without regard to case unless CaseSensitive. Lines
// are trimmed; empty lines, comment lines (";") and lines before the first
// section are dropped; a line without "=" is kept as it stands. Sections
// that appear twice are merged into the first (the first value of a key
// wins).
class TMemIniFile : public TCustomIniFile {
    AE_CLASS(TMemIniFile, TCustomIniFile)
public:
    // Reads the file when it exists; an empty name makes a store in memory
    // only (UpdateFile then writes nothing).
    explicit TMemIniFile(const std::wstring& fileName);
    // Reads the text of stream from its position; UpdateFile writes the text
    // back into stream, replacing its content. The stream is not owned.
    explicit TMemIniFile(TStream* stream);

    bool CaseSensitive() const { return caseSensitive_; }
    void SetCaseSensitive(bool value) { caseSensitive_ = value; }
    void Clear();
    // The INI text as lines: "[section]", its lines, an empty line.
    void GetStrings(TStrings* list);
    // Replaces the content with the INI text of list.
    void SetStrings(TStrings* list);
    // Takes another file name; with reload, reads that file.
    void Rename(const std::wstring& fileName, bool reload);

    std::wstring ReadString(const std::wstring& section, const std::wstring& ident,
                            const std::wstring& defaultValue) override;
    void WriteString(const std::wstring& section, const std::wstring& ident,
                     const std::wstring& value) override;
    void ReadSection(const std::wstring& section, TStrings* strings) override;
    void ReadSections(TStrings* strings) override;
    void ReadSectionValues(const std::wstring& section, TStrings* strings) override;
    void EraseSection(const std::wstring& section) override;
    void DeleteKey(const std::wstring& section, const std::wstring& ident) override;
    bool SectionExists(const std::wstring& section) override;
    bool ValueExists(const std::wstring& section, const std::wstring& ident) override;
    // Writes the text (UTF-16LE with a byte-order mark) to the file or the
    // stream. A file that cannot be written raises EFCreateError.
    void UpdateFile() override;

private:
    struct Entry {
        std::wstring name;
        std::wstring value;
        bool hasValue;  // false: a line without "=", kept in name
    };
    struct Section {
        std::wstring name;
        std::vector<Entry> entries;
    };
    bool Same(const std::wstring& a, const std::wstring& b) const;
    Section* FindSection(const std::wstring& name);
    Entry* FindEntry(Section* section, const std::wstring& ident);
    void LoadValues();

    std::vector<Section> sections_;
    TStream* stream_ = nullptr;
    bool caseSensitive_ = false;
};
