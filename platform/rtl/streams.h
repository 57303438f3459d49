// Streams of bytes: the abstract TStream, memory, file and resource streams.
// The reader and writer of the stored-property format, through which
// ReadComponent and WriteComponent go, are in platform/rtl/filer.h.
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
    // Makes the block value bytes large, keeping its contents (a descendant
    // that takes its memory elsewhere keeps capacity_ with its block).
    virtual void SetCapacity(std::int64_t value);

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
