// The streams that ask the system: handles, files and resources, and the
// memory streams' loading from and saving to files. The rest of the streams
// (streams.cpp) needs no Windows, so that the stored-data reader built on
// them also builds natively.
#include "platform/rtl/streams.h"

#include <windows.h>

#include <algorithm>

// ---------------------------------------------------------------------------
// THandleStream, TFileStream
// ---------------------------------------------------------------------------

int THandleStream::Read(void* buffer, int count) {
    // A failed call gives 0 just as the end of the file does; ReadBuffer turns either into
    // EReadError.
    DWORD done = 0;
    if (count <= 0 || !ReadFile(handle_, buffer, static_cast<DWORD>(count), &done, nullptr))
        return 0;
    return static_cast<int>(done);
}

int THandleStream::Write(const void* buffer, int count) {
    DWORD done = 0;
    if (count <= 0 || !WriteFile(handle_, buffer, static_cast<DWORD>(count), &done, nullptr))
        return 0;
    return static_cast<int>(done);
}

std::int64_t THandleStream::Seek(std::int64_t offset, TSeekOrigin origin) {
    // Indexed by TSeekOrigin, so the entries must keep the order soBeginning, soCurrent, soEnd.
    static const DWORD methods[] = {FILE_BEGIN, FILE_CURRENT, FILE_END};
    LARGE_INTEGER distance, result;
    distance.QuadPart = offset;
    // Failure is told by -1 and not raised. A valid position is not negative, so a caller can test
    // the sign, as TStreamAdapter::Seek does.
    if (!SetFilePointerEx(handle_, distance, &result, methods[origin])) return -1;
    return result.QuadPart;
}

void THandleStream::SetSize(std::int64_t value) {
    // SetEndOfFile cuts or extends the file at the file pointer, so the pointer has to be moved
    // first.
    Seek(value, soBeginning);
    if (!SetEndOfFile(handle_)) RaiseLastOSError();
}

// The base starts with an invalid handle and gets the real one once the file is open. If this
// constructor raises, the destructor does not run, and there is no open handle to close.
TFileStream::TFileStream(const std::wstring& fileName, std::uint32_t mode)
    : THandleStream(INVALID_HANDLE_VALUE), fileName_(fileName) {
    static const DWORD shareModes[] = {0, 0, FILE_SHARE_READ, FILE_SHARE_WRITE,
                                       FILE_SHARE_READ | FILE_SHARE_WRITE};
    // The second hex digit of the mode picks the sharing: fmOpenRead | fmShareDenyWrite is 0x20,
    // so entry 2 lets others read but not write. Digits above 4 count as 4.
    DWORD share = shareModes[std::min<std::uint32_t>((mode & 0xF0) >> 4, 4)];
    // All bits of fmCreate are compared, and the access bits play no part: a created file is
    // opened for reading and writing.
    if ((mode & fmCreate) == fmCreate) {
        handle_ = CreateFileW(fileName.c_str(), GENERIC_READ | GENERIC_WRITE, share, nullptr,
                              CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
        if (handle_ == INVALID_HANDLE_VALUE)
            throw EFCreateError(SFCreateError, {fileName, SysErrorMessage(GetLastError())});
    } else {
        static const DWORD accessModes[] = {GENERIC_READ, GENERIC_WRITE,
                                            GENERIC_READ | GENERIC_WRITE};
        // The two lowest bits hold the access; the value 3 names no mode and is taken as 2,
        // reading and writing.
        DWORD access = accessModes[std::min<std::uint32_t>(mode & 3, 2)];
        handle_ = CreateFileW(fileName.c_str(), access, share, nullptr, OPEN_EXISTING,
                              FILE_ATTRIBUTE_NORMAL, nullptr);
        if (handle_ == INVALID_HANDLE_VALUE)
            throw EFOpenError(SFOpenError, {fileName, SysErrorMessage(GetLastError())});
    }
}

TFileStream::~TFileStream() {
    // THandleStream leaves its handle open, so the class that opened the file closes it.
    if (handle_ != INVALID_HANDLE_VALUE) CloseHandle(handle_);
}

// ---------------------------------------------------------------------------
// Memory streams and files, resource streams
// ---------------------------------------------------------------------------

void TCustomMemoryStream::SaveToFile(const std::wstring& fileName) {
    // The local stream closes the file on leaving, also when SaveToStream raises.
    TFileStream file(fileName, fmCreate);
    SaveToStream(&file);
}

void TMemoryStream::LoadFromFile(const std::wstring& fileName) {
    // Others may read the file meanwhile but not write it, so the size taken at the start holds
    // while the content is read.
    TFileStream file(fileName, fmOpenRead | fmShareDenyWrite);
    LoadFromStream(&file);
}

TResourceStream::TResourceStream(void* instance, const std::wstring& resName,
                                 const wchar_t* resType) {
    Initialize(instance, resName.c_str(), resType, resName);
}

TResourceStream::TResourceStream(void* instance, int resID, const wchar_t* resType) {
    // MAKEINTRESOURCEW packs the number into a pointer that leads to no text, so the error message
    // needs the number as a string of its own.
    Initialize(instance, MAKEINTRESOURCEW(resID), resType, IntToStr(resID));
}

void TResourceStream::Initialize(void* instance, const wchar_t* name, const wchar_t* resType,
                                 const std::wstring& shownName) {
    auto module = static_cast<HMODULE>(instance);
    HRSRC info = FindResourceW(module, name, resType);
    if (!info) throw EResNotFound(SResNotFound, {shownName});
    HGLOBAL data = LoadResource(module, info);
    void* memory = data ? LockResource(data) : nullptr;
    if (!memory) throw EResNotFound(SResNotFound, {shownName});
    // The stream reads the resource where it lies in the loaded module: nothing is copied or
    // freed, and the memory is good only while that module stays loaded.
    SetPointer(memory, SizeofResource(module, info));
}
