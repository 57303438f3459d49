/*
 * Captures sound from a wave-in device through buffers that circulate between the device and the
 * component. SetActive puts the events around OpenDevice and CloseDevice and empties the pool on
 * both ways; OpenDevice queues the buffers and starts the device. An MM_WIM_DATA message then
 * leads from WndProc to InputBufferDone, which delivers the data through AudioRecorded and queues
 * the same header again. queuedHeaders_ ties the parts together: only a header found there is
 * handled, and closing takes them all out before the device is closed.
 */
#include "audioops/deaudioio.h"

#include <algorithm>
#include <cstring>

#include "platform/controls/controls.h"
#include "platform/controls/forms.h"
#include "platform/rtl/filer.h"

// ---------------------------------------------------------------------------
// TdeAudioIO
// ---------------------------------------------------------------------------

namespace {
// Each pool block starts with its usable size; the caller's part starts
// after a prefix that keeps it aligned for any record (wave headers hold
// pointers).
constexpr DWORD kPoolPrefix = 16;

// buffer must be a pointer that GetPoolBuffer gave out, since the size is read from the 16 bytes
// in front of it.
DWORD PoolBlockSize(const std::uint8_t* buffer) {
    DWORD size;
    std::memcpy(&size, buffer - kPoolPrefix, sizeof size);
    return size;
}
}  // namespace

TdeAudioIO::TdeAudioIO(TComponent* owner) : TComponent(owner), format_(new TdeWaveFormat) {
    // The lambda calls the virtual WndProc, so the window's messages reach the override of a
    // derived class.
    window_ = AllocateHWnd([this](TMessage& message) { WndProc(message); });
}

TdeAudioIO::~TdeAudioIO() {
    DeallocateHWnd(window_);
    FreePoolBuffers();
}

void TdeAudioIO::SetActive(bool value) {
    if (value == active_) return;
    if (value) {
        // Pointers from the pool do not survive an open; what BeforeOpen takes from it does.
        FreePoolBuffers();
        if (BeforeOpen) BeforeOpen(this);
        try {
            OpenDevice();
        } catch (...) {
            // What a failed open took from the pool goes back to the system.
            FreePoolBuffers();
            throw;
        }
        // Set only after OpenDevice succeeded, so Active() is still false while the device opens
        // and true in AfterOpen.
        active_ = true;
        if (AfterOpen) AfterOpen(this);
    } else {
        if (BeforeClose) BeforeClose(this);
        // The device must let go of its buffers before the pool frees them. If this throws, the
        // pool is not freed and active_ stays true.
        CloseDevice();
        FreePoolBuffers();
        active_ = false;
        if (AfterClose) AfterClose(this);
    }
}

void TdeAudioIO::Loaded() {
    TComponent::Loaded();
    // Opening waits until loading is over, so that the stored format and buffer settings are in
    // place.
    if (autoOpen_ && !HasState(csDesigning)) SetActive(true);
}

void TdeAudioIO::WndProc(TMessage&) {}

// For a request of 100 bytes a free block of 100 ends the search at once, one of 150 (excess 50)
// is a candidate, and one of 200 is passed over because its excess is not below 100. The contents
// of a reused block are not cleared.
void* TdeAudioIO::GetPoolBuffer(DWORD size) {
    auto chosen = freeBlocks_.end();
    DWORD chosenExcess = 0;
    for (auto at = freeBlocks_.begin(); at != freeBlocks_.end(); ++at) {
        const DWORD blockSize = PoolBlockSize(*at);
        if (blockSize == size) {
            chosen = at;
            break;
        }
        // Reused only when less than twice the request.
        if (blockSize > size && blockSize - size < size &&
            (chosen == freeBlocks_.end() || blockSize - size < chosenExcess)) {
            chosen = at;
            chosenExcess = blockSize - size;
        }
    }
    if (chosen != freeBlocks_.end()) {
        std::uint8_t* block = *chosen;
        freeBlocks_.erase(chosen);
        return block;
    }
    // The test keeps size plus prefix from wrapping around in a DWORD. A movable block has an
    // address only while locked, so it stays locked until FreePoolBuffers.
    HGLOBAL handle = size <= MAXDWORD - kPoolPrefix ? GlobalAlloc(GMEM_MOVEABLE | GMEM_SHARE, size + kPoolPrefix)
                                                    : nullptr;
    auto* memory = handle ? static_cast<std::uint8_t*>(GlobalLock(handle)) : nullptr;
    if (!memory) {
        if (handle) GlobalFree(handle);
        throw EACMAudioOutError(L"Cannot allocate global memory.");
    }
    blocks_.push_back(handle);
    std::memcpy(memory, &size, sizeof size);
    return memory + kPoolPrefix;
}

// The block stays in blocks_ and is merely listed as free. Return it once only: listed twice, it
// could go to two callers.
void TdeAudioIO::ReturnPoolBuffer(void* buffer) {
    freeBlocks_.push_back(static_cast<std::uint8_t*>(buffer));
}

void TdeAudioIO::FreePoolBuffers() {
    freeBlocks_.clear();
    for (HGLOBAL handle : blocks_) {
        GlobalUnlock(handle);
        GlobalFree(handle);
    }
    blocks_.clear();
}

// ---------------------------------------------------------------------------
// TdeAbstractAudioIn
// ---------------------------------------------------------------------------

TdeAbstractAudioIn::TdeAbstractAudioIn(TComponent* owner) : TdeAudioIO(owner) {
    subject_ = new TdeAudioSubject(this, Format());
    subject_->OnObserverError = [this](IdeAudioSubject* sender, IdeAudioObserver* observer, Exception& e,
                                       bool& raiseException) { ObserverError(sender, observer, e, raiseException); };
}

bool TdeAbstractAudioIn::GetInterface(const TGUID& iid, void*& obj) {
    if (iid == IdeAudioSubject::IID) return subject_->GetInterface(iid, obj);
    return TdeAudioIO::GetInterface(iid, obj);
}

void TdeAbstractAudioIn::ObserverError(IdeAudioSubject* sender, IdeAudioObserver* observer, Exception& e,
                                       bool& raiseException) {
    if (OnObserverError) OnObserverError(sender, observer, e, raiseException);
}

// ---------------------------------------------------------------------------
// TdeCustomAudioIn
// ---------------------------------------------------------------------------

namespace {
const wchar_t* const kOpenError = L"Error opening audio device for input.";
const wchar_t* const kPrepareError = L"Error preparing input header.";
const wchar_t* const kAddError = L"Error adding input buffer.";
const wchar_t* const kUnprepareError = L"Error unpreparing input header.";
const wchar_t* const kCloseError = L"Error closing input device.";
}  // namespace

TdeCustomAudioIn::TdeCustomAudioIn(TComponent* owner) : TdeAbstractAudioIn(owner) {}

TdeCustomAudioIn::~TdeCustomAudioIn() {
    try {
        // Done here and not in the base destructor, because there CloseDevice would no longer
        // reach this class.
        SetActive(false);
    } catch (const Exception&) {
        // The device goes with its holder; the buffers with the pool.
    }
}

void TdeCustomAudioIn::SetBufferSize(std::uint32_t value) {
    // InputBufferDone writes bufferSize_ into headers whose memory was taken at the old size; a
    // larger value while active would let the device write past the block.
    if (Active()) throw EACMAudioIOError(L"Cannot perform this action while active.");
    bufferSize_ = value;
}

void TdeCustomAudioIn::SetBufferCount(std::uint8_t value) {
    // With at least two buffers the device can fill one while another is being delivered. The
    // check comes first, so a refused value leaves the count alone.
    if (value < 2) throw EACMAudioIOError(L"Invalid input buffer size.");
    TdeAbstractAudioIn::SetBufferCount(value);
}

void TdeCustomAudioIn::OpenDevice() {
    const TdeWaveFormat& format = *Format();
    // A format with no sample width has no frame size to check against, so its buffer size is
    // taken as it is.
    if (format.BitsPerSample() != 0) {
        const std::uint32_t frameBytes = format.BitsPerSample() / 8u * format.Channels();
        // With 16-bit stereo a frame has 4 bytes, so the default 22050 becomes 22048. The member
        // itself changes, and BufferSize() reports the rounded value afterwards.
        if (AutoAdjustBufferSize() && frameBytes > 1 && bufferSize_ % frameBytes != 0)
            bufferSize_ -= bufferSize_ % frameBytes;
        // The buffer must hold whole samples: without adjustment, 22049 bytes of 16-bit sound
        // leave 8 bits over and are refused. The product is formed in 64 bits so that it cannot
        // overflow.
        if (static_cast<std::uint64_t>(bufferSize_) * 8 % format.BitsPerSample() != 0)
            throw EACMAudioInError(L"Invalid input buffer size.");
    }
    UINT device = deviceId_ == kWaveMapper ? WAVE_MAPPER : deviceId_;
    DWORD flags = CALLBACK_WINDOW;
    // For a format other than PCM the mapper is asked to map to device 0 instead of choosing a
    // device itself.
    if (device == WAVE_MAPPER && format.FormatTag() != TdeWaveFormat::kPcmTag) {
        device = 0;
        flags |= WAVE_MAPPED;
    }
    HWAVEIN handle = nullptr;
    CheckMMResult<EACMAudioInError>(
        waveInOpen(&handle, device, reinterpret_cast<LPCWAVEFORMATEX>(format.WaveFormatEx()),
                   reinterpret_cast<DWORD_PTR>(WindowHandle()), 0, flags),
        kOpenError);
    device_.Reset(handle);
    // A device that cannot be started is not left open with its buffers.
    try {
        // All buffers are queued before the start, so the device has room from its first sample
        // on.
        for (int i = 0; i < BufferCount(); ++i) QueueInputBuffer();
        CheckMMResult<EACMAudioInError>(waveInStart(device_.Get()), kOpenError);
    } catch (...) {
        // A failure of this cleanup is swallowed so that the caller gets the error that stopped
        // the open.
        try {
            CloseInputDevice();
        } catch (const Exception&) {
        }
        device_.Reset();
        throw;
    }
}

void TdeCustomAudioIn::QueueInputBuffer() {
    auto* header = static_cast<WAVEHDR*>(GetPoolBuffer(sizeof(WAVEHDR)));
    *header = WAVEHDR{};
    // Listed before the data block is requested, so that if that request throws, the cleanup still
    // finds the header, with a null lpData.
    queuedHeaders_.push_back(header);
    header->lpData = static_cast<LPSTR>(GetPoolBuffer(bufferSize_));
    header->dwBufferLength = bufferSize_;
    CheckMMResult<EACMAudioInError>(TWaveInCalls::Prepare(device_.Get(), header), kPrepareError);
    CheckMMResult<EACMAudioInError>(TWaveInCalls::Queue(device_.Get(), header), kAddError);
}

void TdeCustomAudioIn::WndProc(TMessage& message) {
    if (message.Msg == MM_WIM_DATA) InputBufferDone(reinterpret_cast<WAVEHDR*>(message.LParam));
    message.Result = 1;
}

// The header is looked up by address alone and not read until found, since a late notice may point
// to memory already freed.
void TdeCustomAudioIn::InputBufferDone(WAVEHDR* header) {
    // Late notices (of a closed device, or of a header handed back twice)
    // find their header gone from the queue or not done.
    if (std::find(queuedHeaders_.begin(), queuedHeaders_.end(), header) == queuedHeaders_.end()) return;
    // A notice handled before the open has finished takes its header out of the round instead of
    // queueing it again.
    if (!Active()) {
        ReleaseInputBuffer(header);
        return;
    }
    if (!(header->dwFlags & WHDR_DONE)) return;
    try {
        AudioRecorded(header->lpData, static_cast<std::int32_t>(header->dwBytesRecorded));
    } catch (...) {
        // The buffer leaves circulation; the failure goes on to the
        // application's handler.
        if (Active()) TWaveInCalls::Unprepare(device_.Get(), header);
        throw;
    }
    // A handler may have closed the device during delivery. The pool is then freed and header with
    // it, so it must not be touched any more.
    if (!Active()) return;
    CheckMMResult<EACMAudioInError>(waveInUnprepareHeader(device_.Get(), header, sizeof *header), kUnprepareError);
    header->dwBufferLength = bufferSize_;
    header->dwBytesRecorded = 0;
    header->dwUser = 0;
    // Clears WHDR_DONE too, so a second notice for this header is ignored until the device has
    // filled it again.
    header->dwFlags = 0;
    header->dwLoops = 0;
    CheckMMResult<EACMAudioInError>(TWaveInCalls::Prepare(device_.Get(), header), kPrepareError);
    CheckMMResult<EACMAudioInError>(TWaveInCalls::Queue(device_.Get(), header), kAddError);
}

// Unprepares before the memory goes back to the pool; if that fails, the header stays in the
// queue. A header not in the queue is left alone.
void TdeCustomAudioIn::ReleaseInputBuffer(WAVEHDR* header) {
    auto at = std::find(queuedHeaders_.begin(), queuedHeaders_.end(), header);
    if (at == queuedHeaders_.end()) return;
    if (device_) CheckMMResult<EACMAudioInError>(waveInUnprepareHeader(device_.Get(), header, sizeof *header), kUnprepareError);
    if (header->lpData) ReturnPoolBuffer(header->lpData);  // none when its allocation failed
    ReturnPoolBuffer(header);
    queuedHeaders_.erase(at);
}

void TdeCustomAudioIn::AudioRecorded(const void* data, std::int32_t size) {
    // Set before the push, so observers can already read LastData and LastSize.
    lastData_ = data;
    lastSize_ = size;
    subject_->Notify(subject_, data, size);
    if (OnAudioRecorded) OnAudioRecorded(this, data, size);
}

void TdeCustomAudioIn::CloseInputDevice() {
    // The reset makes the device hand back its pending buffers; while it holds them, neither
    // unpreparing nor closing would succeed. The notices this posts arrive later and find their
    // headers gone from the queue.
    if (device_) CheckMMResult<EACMAudioInError>(waveInReset(device_.Get()), kCloseError);
    while (!queuedHeaders_.empty()) ReleaseInputBuffer(queuedHeaders_.back());
    if (device_) CheckMMResult<EACMAudioInError>(waveInClose(device_.Release()), kCloseError);
}

void TdeCustomAudioIn::CloseDevice() {
    CloseInputDevice();
}

// ---------------------------------------------------------------------------
// TdeAudioIn
// ---------------------------------------------------------------------------

void TdeAudioIn::DefinePublishedProperties(TFiler& filer) {
    TdeCustomAudioIn::DefinePublishedProperties(filer);
    // The last argument of each definition says whether to store the value: only when it differs
    // from the initial value of its member, so the two must be kept equal.
    filer.DefineProperty(
        L"AutoAdjustBufferSize", [this](TReader& r) { SetAutoAdjustBufferSize(r.ReadBoolean()); },
        [this](TWriter& w) { w.WriteBoolean(AutoAdjustBufferSize()); }, !AutoAdjustBufferSize());
    filer.DefineProperty(
        L"AutoOpen", [this](TReader& r) { SetAutoOpen(r.ReadBoolean()); },
        [this](TWriter& w) { w.WriteBoolean(AutoOpen()); }, !AutoOpen());
    filer.DefineProperty(
        L"BufferCount", [this](TReader& r) { SetBufferCount(static_cast<std::uint8_t>(r.ReadInteger())); },
        [this](TWriter& w) { w.WriteInteger(BufferCount()); }, BufferCount() != 4);
    // Read as 64 bits, because the size is unsigned and may exceed a signed 32-bit integer.
    filer.DefineProperty(
        L"BufferSize", [this](TReader& r) { SetBufferSize(static_cast<std::uint32_t>(r.ReadInt64())); },
        [this](TWriter& w) { w.WriteInteger(BufferSize()); }, BufferSize() != 22050);
    filer.DefineObjectProperty(L"Format", Format());
}
