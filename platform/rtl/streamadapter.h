// A COM IStream over a TStream, for the platform calls that take one.
#pragma once

#include "platform/rtl/streams.h"

#include <windows.h>
#include <objidl.h>

#include <atomic>

enum TStreamOwnership { soReference, soOwned };

// Reference-counted: made with a count of 0, freed by the last Release.
// With soOwned the adapter frees the stream when it goes. Failures of the
// stream are answered as COM errors (STG_E_READFAULT, STG_E_WRITEFAULT,
// STG_E_INVALIDFUNCTION, E_FAIL); no exception leaves a method.
class TStreamAdapter : public TObject, public IStream {
    AE_CLASS(TStreamAdapter, TObject)
public:
    explicit TStreamAdapter(TStream* stream, TStreamOwnership ownership = soReference);
    ~TStreamAdapter() override;

    TStream* Stream() const { return stream_; }

    // IUnknown
    HRESULT STDMETHODCALLTYPE QueryInterface(REFIID iid, void** object) override;
    ULONG STDMETHODCALLTYPE AddRef() override;
    ULONG STDMETHODCALLTYPE Release() override;
    // ISequentialStream
    HRESULT STDMETHODCALLTYPE Read(void* buffer, ULONG count, ULONG* done) override;
    HRESULT STDMETHODCALLTYPE Write(const void* buffer, ULONG count, ULONG* done) override;
    // IStream
    HRESULT STDMETHODCALLTYPE Seek(LARGE_INTEGER move, DWORD origin,
                                   ULARGE_INTEGER* newPosition) override;
    HRESULT STDMETHODCALLTYPE SetSize(ULARGE_INTEGER size) override;
    HRESULT STDMETHODCALLTYPE CopyTo(IStream* target, ULARGE_INTEGER count, ULARGE_INTEGER* read,
                                     ULARGE_INTEGER* written) override;
    HRESULT STDMETHODCALLTYPE Commit(DWORD flags) override;
    HRESULT STDMETHODCALLTYPE Revert() override;
    HRESULT STDMETHODCALLTYPE LockRegion(ULARGE_INTEGER offset, ULARGE_INTEGER count,
                                         DWORD lockType) override;
    HRESULT STDMETHODCALLTYPE UnlockRegion(ULARGE_INTEGER offset, ULARGE_INTEGER count,
                                           DWORD lockType) override;
    HRESULT STDMETHODCALLTYPE Stat(STATSTG* stat, DWORD flags) override;
    HRESULT STDMETHODCALLTYPE Clone(IStream** clone) override;

private:
    TStream* stream_;
    TStreamOwnership ownership_;
    std::atomic<ULONG> refCount_{0};
};
