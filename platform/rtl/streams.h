// Streams of bytes (the abstract TStream, memory, file and resource streams)
// and the reader and writer of the binary stored-property format, in which
// components and the objects they own store their properties.
#pragma once

#include "platform/rtl/classes.h"

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

// ---------------------------------------------------------------------------
// TStream
// ---------------------------------------------------------------------------

enum TSeekOrigin { soBeginning, soCurrent, soEnd };

inline constexpr const wchar_t* SReadError = L"Stream read error";
inline constexpr const wchar_t* SWriteError = L"Stream write error";
inline constexpr const wchar_t* SMemoryStreamError = L"Out of memory while expanding memory stream";
inline constexpr const wchar_t* SResNotFound = L"Resource %s not found";
inline constexpr const wchar_t* SFCreateError = L"Cannot create file \"%s\". %s";
inline constexpr const wchar_t* SFOpenError = L"Cannot open file \"%s\". %s";
inline constexpr const wchar_t* SInvalidImage = L"Invalid stream format";
inline constexpr const wchar_t* SInvalidPropertyValue = L"Invalid property value";
inline constexpr const wchar_t* SUnknownProperty = L"Property %s does not exist";

// A sequence of bytes with a position. Derived streams implement Read,
// Write and Seek (and SetSize where the size can change); the rest is built
// on them.
class TStream : public TObject {
    AE_CLASS(TStream, TObject)
public:
    // Copies up to count bytes from the position into buffer and moves on;
    // returns the number copied (less at the end of the stream).
    virtual int Read(void* buffer, int count) = 0;
    // Writes up to count bytes at the position and moves on; returns the
    // number written.
    virtual int Write(const void* buffer, int count) = 0;
    // Moves the position; returns the new position.
    virtual std::int64_t Seek(std::int64_t offset, TSeekOrigin origin) = 0;

    std::int64_t Position() { return Seek(0, soCurrent); }
    void SetPosition(std::int64_t value) { Seek(value, soBeginning); }
    virtual std::int64_t Size();
    // Streams whose size cannot be set ignore it.
    virtual void SetSize(std::int64_t value);

    // Read exactly count bytes or raise EReadError "Stream read error";
    // write exactly count bytes or raise EWriteError "Stream write error".
    void ReadBuffer(void* buffer, int count);
    void WriteBuffer(const void* buffer, int count);
    // Copies count bytes from source's position (count 0: all of source,
    // from its start). Returns the number copied. A short source raises
    // EReadError.
    std::int64_t CopyFrom(TStream* source, std::int64_t count);

    // Reads a stored component (signature, class, name, properties,
    // children) into instance, or into a new instance of the stored class
    // when instance is nullptr; runs Loaded at the end. Returns the
    // component read.
    TComponent* ReadComponent(TComponent* instance);
    // Writes instance in the stored form ReadComponent reads.
    void WriteComponent(TComponent* instance);
};

// ---------------------------------------------------------------------------
// File streams
// ---------------------------------------------------------------------------

// Open modes of TFileStream: one access mode, or'ed with one sharing mode.
enum : std::uint32_t {
    fmCreate = 0xFF00,  // create (or empty) the file, for reading and writing
    fmOpenRead = 0x0000,
    fmOpenWrite = 0x0001,
    fmOpenReadWrite = 0x0002,
    fmShareCompat = 0x0000,
    fmShareExclusive = 0x0010,
    fmShareDenyWrite = 0x0020,
    fmShareDenyRead = 0x0030,
    fmShareDenyNone = 0x0040,
};

// A stream over an open file handle, which the stream does not close.
class THandleStream : public TStream {
    AE_CLASS(THandleStream, TStream)
public:
    explicit THandleStream(void* handle) : handle_(handle) {}

    void* Handle() const { return handle_; }
    int Read(void* buffer, int count) override;
    int Write(const void* buffer, int count) override;
    std::int64_t Seek(std::int64_t offset, TSeekOrigin origin) override;
    void SetSize(std::int64_t value) override;

protected:
    void* handle_;
};

// A stream over a file it opens and closes. A file that cannot be created
// raises EFCreateError "Cannot create file "%s". <system text>"; one that
// cannot be opened raises EFOpenError "Cannot open file "%s". <system text>".
class TFileStream : public THandleStream {
    AE_CLASS(TFileStream, THandleStream)
public:
    TFileStream(const std::wstring& fileName, std::uint32_t mode);
    ~TFileStream() override;
    const std::wstring& FileName() const { return fileName_; }

private:
    std::wstring fileName_;
};

// ---------------------------------------------------------------------------
// Memory streams
// ---------------------------------------------------------------------------

// A stream over a block of memory.
class TCustomMemoryStream : public TStream {
    AE_CLASS(TCustomMemoryStream, TStream)
public:
    const void* Memory() const { return memory_; }
    int Read(void* buffer, int count) override;
    std::int64_t Seek(std::int64_t offset, TSeekOrigin origin) override;
    std::int64_t Size() override { return size_; }
    void SaveToStream(TStream* stream);
    void SaveToFile(const std::wstring& fileName);

protected:
    // The block the stream reads; not owned here.
    void SetPointer(void* memory, std::int64_t size);

    void* memory_ = nullptr;
    std::int64_t size_ = 0;
    std::int64_t position_ = 0;
};

// A stream in memory that grows as it is written (in steps of 8 KB). Running
// out of memory raises EStreamError "Out of memory while expanding memory
// stream". Bytes between the end and a position beyond it are zero once
// written over.
class TMemoryStream : public TCustomMemoryStream {
    AE_CLASS(TMemoryStream, TCustomMemoryStream)
public:
    TMemoryStream() = default;
    ~TMemoryStream() override;

    void* Memory() { return memory_; }
    const void* Memory() const { return memory_; }
    std::int64_t Capacity() const { return capacity_; }
    int Write(const void* buffer, int count) override;
    void SetSize(std::int64_t value) override;
    void Clear();
    // Replaces the content with all of stream (read from its start).
    void LoadFromStream(TStream* stream);
    void LoadFromFile(const std::wstring& fileName);

protected:
    virtual void SetCapacity(std::int64_t value);

private:
    std::int64_t capacity_ = 0;
};

// A read-only stream over a resource of a module (its instance handle; the
// program's own is GetModuleHandle(nullptr)). resType is a name or an
// integer type made with MAKEINTRESOURCE (RT_RCDATA). A missing resource
// raises EResNotFound "Resource %s not found".
class TResourceStream : public TCustomMemoryStream {
    AE_CLASS(TResourceStream, TCustomMemoryStream)
public:
    TResourceStream(void* instance, const std::wstring& resName, const wchar_t* resType);
    TResourceStream(void* instance, int resID, const wchar_t* resType);
    // Raises EStreamError: resources cannot be written.
    int Write(const void* buffer, int count) override;

private:
    void Initialize(void* instance, const wchar_t* name, const wchar_t* resType,
                    const std::wstring& shownName);
};

// ---------------------------------------------------------------------------
// Stored properties
// ---------------------------------------------------------------------------

// The type tag that starts each stored value.
enum TValueType : std::uint8_t {
    vaNull,        // end of a list
    vaList,        // values up to vaNull
    vaInt8,        // 8-bit signed integer
    vaInt16,       // 16-bit signed integer, little-endian
    vaInt32,       // 32-bit signed integer, little-endian
    vaExtended,    // 10-byte float
    vaString,      // length byte, then that many ANSI characters
    vaIdent,       // an identifier, as vaString
    vaFalse,
    vaTrue,
    vaBinary,      // 32-bit length, then that many bytes
    vaSet,         // identifiers up to an empty one
    vaLString,     // 32-bit length, then that many ANSI characters
    vaNil,
    vaCollection,  // items (each an optional integer, then a property list) up to vaNull
    vaSingle,      // 4-byte float
    vaCurrency,    // 8 bytes
    vaDate,        // 8-byte float
    vaWString,     // 32-bit count, then that many UTF-16 units
    vaInt64,       // 64-bit signed integer
    vaUTF8String,  // 32-bit length, then that many UTF-8 bytes
    vaDouble,      // 8-byte float
};

class TWriter;
using TReaderProc = std::function<void(TReader& reader)>;
using TWriterProc = std::function<void(TWriter& writer)>;
using TStreamProc = std::function<void(TStream& stream)>;

// What readers and writers share: the stream, the root component, the
// ancestor an object is compared with (nullptr here: everything that
// differs from its default is stored), and the property declarations an
// object makes in DefinePublishedProperties and DefineProperties.
class TFiler : public TObject {
    AE_CLASS(TFiler, TObject)
public:
    explicit TFiler(TStream* stream) : stream_(stream) {}

    TStream* Stream() const { return stream_; }
    TComponent* Root() const { return root_; }
    void SetRoot(TComponent* value) { root_ = value; }
    TPersistent* Ancestor() const { return ancestor_; }
    void SetAncestor(TPersistent* value) { ancestor_ = value; }

    // A property stored as values: writeData writes them when hasData,
    // readData reads them back.
    virtual void DefineProperty(const std::wstring& name, const TReaderProc& readData,
                                const TWriterProc& writeData, bool hasData) = 0;
    // A property stored as one binary value: writeData writes the bytes into
    // a stream when hasData; readData gets a stream holding just those bytes.
    virtual void DefineBinaryProperty(const std::wstring& name, const TStreamProc& readData,
                                      const TStreamProc& writeData, bool hasData) = 0;
    // A published property holding an object the instance owns: a collection
    // is stored as a collection value; any other object stores its own
    // properties under "name." ("Image.Data"). nullptr stores nothing.
    virtual void DefineObjectProperty(const std::wstring& name, TPersistent* value) = 0;

protected:
    TStream* stream_;
    TComponent* root_ = nullptr;
    TPersistent* ancestor_ = nullptr;
};

// Reads stored values. A stream that ends inside a value raises EReadError
// "Stream read error"; a value of another type than asked for raises
// EReadError "Invalid property value"; a property the object does not
// declare raises EReadError "Property %s does not exist".
class TReader : public TFiler {
    AE_CLASS(TReader, TFiler)
public:
    explicit TReader(TStream* stream) : TFiler(stream) {}

    // Values
    // The type tag of the next value, not consumed (nor checked: vaNull
    // also ends lists of names).
    TValueType NextValue();
    TValueType ReadValue();  // consumes the type tag
    void CheckValue(TValueType value);
    bool EndOfList() { return NextValue() == vaNull; }
    void ReadListBegin() { CheckValue(vaList); }
    void ReadListEnd() { CheckValue(vaNull); }
    int ReadInteger();
    std::int64_t ReadInt64();
    bool ReadBoolean();
    std::wstring ReadString();
    std::wstring ReadIdent();
    // The bytes of a binary value.
    std::string ReadBinary();
    // Clears the collection and reads its stored items into new items.
    void ReadCollection(TCollection* collection);
    // Skips one value of any type.
    void SkipValue();
    // A short string (length byte, then characters): names of classes,
    // components and properties.
    std::wstring ReadStr();
    void ReadSignature();

    // Objects
    // Reads one stored property (name and value) into instance.
    void ReadProperty(TPersistent* instance);
    // Reads the properties of instance, then its stored children.
    void ReadData(TComponent* instance);
    // Reads a whole stored component (see TStream::ReadComponent).
    TComponent* ReadRootComponent(TComponent* root);
    // The component whose children are being read, and the owner of the
    // components made while reading.
    TComponent* Parent() const { return parent_; }
    TComponent* Owner() const { return owner_; }

    void DefineProperty(const std::wstring& name, const TReaderProc& readData,
                        const TWriterProc& writeData, bool hasData) override;
    void DefineBinaryProperty(const std::wstring& name, const TStreamProc& readData,
                              const TStreamProc& writeData, bool hasData) override;
    void DefineObjectProperty(const std::wstring& name, TPersistent* value) override;

private:
    struct Lookup;
    std::uint8_t ReadByte();
    void ReadBytes(void* buffer, std::int64_t count);
    void SkipBytes(std::int64_t count);
    std::int32_t ReadLength();
    TComponent* ReadComponent();
    TPersistent* FindObjectProperty(TPersistent* instance, const std::wstring& name);

    TComponent* parent_ = nullptr;
    TComponent* owner_ = nullptr;
    Lookup* lookup_ = nullptr;
};

// Writes stored values, in the smallest form that holds them: integers as
// vaInt8, vaInt16, vaInt32 or vaInt64; ASCII texts as vaString (or vaLString
// above 255 characters), other texts as vaWString.
class TWriter : public TFiler {
    AE_CLASS(TWriter, TFiler)
public:
    explicit TWriter(TStream* stream) : TFiler(stream) {}

    // Values
    void WriteValue(TValueType value);
    void WriteListBegin() { WriteValue(vaList); }
    void WriteListEnd() { WriteValue(vaNull); }
    void WriteInteger(std::int64_t value);
    void WriteBoolean(bool value);
    void WriteString(const std::wstring& value);
    void WriteIdent(const std::wstring& value);
    void WriteBinary(const void* data, std::int32_t count);
    void WriteCollection(TCollection* collection);
    // A short string; more than 255 characters raises EWriteError.
    void WriteStr(const std::wstring& value);
    void WriteSignature();

    // Objects
    // The property name, prefixed with the path of the object being written.
    void WritePropName(const std::wstring& name);
    // The published, then the defined properties of instance.
    void WriteProperties(TPersistent* instance);
    // A component: class, name, properties, children.
    void WriteComponent(TComponent* component);
    void WriteRootComponent(TComponent* root);

    void DefineProperty(const std::wstring& name, const TReaderProc& readData,
                        const TWriterProc& writeData, bool hasData) override;
    void DefineBinaryProperty(const std::wstring& name, const TStreamProc& readData,
                              const TStreamProc& writeData, bool hasData) override;
    void DefineObjectProperty(const std::wstring& name, TPersistent* value) override;

private:
    void WriteBytes(const void* data, std::int64_t count);

    std::wstring prefix_;
};
