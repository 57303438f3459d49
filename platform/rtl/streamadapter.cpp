/*
 * Answers COM stream calls by passing them on to a TStream. Read, Write, Seek, SetSize and Stat
 * work on the wrapped stream and turn its short counts, negative positions and exceptions into
 * HRESULTs, while CopyTo pulls bytes through Read and hands them to the target. The adapter keeps
 * no position of its own, so calls made through it and calls made on the stream directly move the
 * same one.
 */
#include "platform/rtl/streamadapter.h"

#include <algorithm>
#include <cstring>
#include <vector>

// The count is still 0 here, so a holder has to take a reference, by AddRef or QueryInterface,
// before Release may be called.
TStreamAdapter::TStreamAdapter(TStream* stream, TStreamOwnership ownership)
    : stream_(stream), ownership_(ownership) {}

TStreamAdapter::~TStreamAdapter() {
    // With soReference the owner of the stream has to keep it alive for as long as the adapter is
    // in use.
    if (ownership_ == soOwned) TObject::Free(stream_);
}

HRESULT TStreamAdapter::QueryInterface(REFIID iid, void** object) {
    if (!object) return E_POINTER;
    if (IsEqualIID(iid, IID_IUnknown) || IsEqualIID(iid, IID_ISequentialStream) ||
        IsEqualIID(iid, IID_IStream)) {
        *object = static_cast<IStream*>(this);
        // The pointer handed out counts as a reference, which the caller gives back with Release.
        AddRef();
        return S_OK;
    }
    *object = nullptr;
    return E_NOINTERFACE;
}

ULONG TStreamAdapter::AddRef() { return ++refCount_; }

ULONG TStreamAdapter::Release() {
    // Kept in a local because refCount_ must not be read once Free has run.
    ULONG count = --refCount_;
    if (count == 0) Free();
    return count;
}

HRESULT TStreamAdapter::Read(void* buffer, ULONG count, ULONG* done) {
    // Cleared first, so a call that fails reports 0 even if some bytes had already been moved.
    if (done) *done = 0;
    if (!buffer) return STG_E_INVALIDPOINTER;
    try {
        ULONG total = 0;
        // The stream may give less than asked, so it is asked again until it gives nothing. A
        // request stays within 1 GB because TStream counts in int, while a ULONG reaches 4 GB.
        while (total < count) {
            int n = stream_->Read(static_cast<char*>(buffer) + total,
                                  static_cast<int>(std::min<ULONG>(count - total, 1u << 30)));
            if (n <= 0) break;
            total += static_cast<ULONG>(n);
        }
        if (done) *done = total;
        return S_OK;
    } catch (...) {
        return STG_E_READFAULT;
    }
}

HRESULT TStreamAdapter::Write(const void* buffer, ULONG count, ULONG* done) {
    if (done) *done = 0;
    if (!buffer) return STG_E_INVALIDPOINTER;
    try {
        ULONG total = 0;
        while (total < count) {
            int n = stream_->Write(static_cast<const char*>(buffer) + total,
                                   static_cast<int>(std::min<ULONG>(count - total, 1u << 30)));
            if (n <= 0) break;
            total += static_cast<ULONG>(n);
        }
        if (done) *done = total;
        // Unlike in Read, a short count is a failure here; done still tells how much was written.
        return total == count ? S_OK : STG_E_CANTSAVE;
    } catch (...) {
        return STG_E_WRITEFAULT;
    }
}

HRESULT TStreamAdapter::Seek(LARGE_INTEGER move, DWORD origin, ULARGE_INTEGER* newPosition) {
    if (origin > STREAM_SEEK_END) return STG_E_INVALIDFUNCTION;
    try {
        // Indexed by origin: STREAM_SEEK_SET, STREAM_SEEK_CUR and STREAM_SEEK_END are 0, 1 and 2.
        static const TSeekOrigin origins[] = {soBeginning, soCurrent, soEnd};
        std::int64_t position = stream_->Seek(move.QuadPart, origins[origin]);
        if (position < 0) return STG_E_INVALIDFUNCTION;
        if (newPosition) newPosition->QuadPart = static_cast<ULONGLONG>(position);
        return S_OK;
    } catch (...) {
        return STG_E_INVALIDFUNCTION;
    }
}

HRESULT TStreamAdapter::SetSize(ULARGE_INTEGER size) {
    try {
        stream_->SetSize(static_cast<std::int64_t>(size.QuadPart));
        // A stream that ignores SetSize raises nothing, so the size is read back to see whether
        // the change took place.
        return stream_->Size() == static_cast<std::int64_t>(size.QuadPart) ? S_OK : E_FAIL;
    } catch (...) {
        return E_FAIL;
    }
}

HRESULT TStreamAdapter::CopyTo(IStream* target, ULARGE_INTEGER count, ULARGE_INTEGER* read,
                               ULARGE_INTEGER* written) {
    if (read) read->QuadPart = 0;
    if (written) written->QuadPart = 0;
    if (!target) return STG_E_INVALIDPOINTER;
    std::vector<char> buffer(0xF000);
    ULONGLONG left = count.QuadPart, totalRead = 0, totalWritten = 0;
    HRESULT result = S_OK;
    while (left > 0) {
        ULONG n = static_cast<ULONG>(std::min<ULONGLONG>(left, buffer.size()));
        ULONG got = 0, put = 0;
        result = Read(buffer.data(), n, &got);
        // The end of the source is no error: the copy stops with S_OK and read tells how far it
        // came.
        if (FAILED(result) || got == 0) break;
        totalRead += got;
        result = target->Write(buffer.data(), got, &put);
        totalWritten += put;
        if (FAILED(result) || put != got) {
            // A target may take less and still answer success, but the source has already moved
            // past the bytes not taken.
            if (SUCCEEDED(result)) result = STG_E_MEDIUMFULL;
            break;
        }
        left -= got;
    }
    if (read) read->QuadPart = totalRead;
    if (written) written->QuadPart = totalWritten;
    return FAILED(result) ? result : S_OK;
}

HRESULT TStreamAdapter::Commit(DWORD) { return S_OK; }

HRESULT TStreamAdapter::Revert() { return STG_E_REVERTED; }

HRESULT TStreamAdapter::LockRegion(ULARGE_INTEGER, ULARGE_INTEGER, DWORD) {
    return STG_E_INVALIDFUNCTION;
}

HRESULT TStreamAdapter::UnlockRegion(ULARGE_INTEGER, ULARGE_INTEGER, DWORD) {
    return STG_E_INVALIDFUNCTION;
}

HRESULT TStreamAdapter::Stat(STATSTG* stat, DWORD) {
    if (!stat) return STG_E_INVALIDPOINTER;
    try {
        // Clearing also leaves the name pointer null, so the caller has no name to free.
        std::memset(stat, 0, sizeof *stat);
        stat->type = STGTY_STREAM;
        stat->cbSize.QuadPart = static_cast<ULONGLONG>(stream_->Size());
        stat->grfMode = STGM_READWRITE;
        return S_OK;
    } catch (...) {
        return E_FAIL;
    }
}

HRESULT TStreamAdapter::Clone(IStream** clone) {
    if (clone) *clone = nullptr;
    return E_NOTIMPL;
}
