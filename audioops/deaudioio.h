// The sound-card input library's wave devices: TdeAudioIO, the base with its
// hidden message window and its pool of global-memory buffers, and the
// wave-input components down to TdeAudioIn, which captures from a wave-in
// device and pushes every filled buffer to its observers.
//
// Threads
//   The device reports each filled buffer by posting MM_WIM_DATA to the
//   component's hidden window, so every buffer is handled on the thread
//   that made the component, inside its message loop, in the order the
//   device filled them. A failure while a buffer is handled reaches
//   Application->HandleException.
#pragma once

#include <windows.h>
#include <mmsystem.h>

#include <cstdint>
#include <vector>

#include "audioops/deacm.h"
#include "engine/playback/wavestream.h"
#include "platform/controls/messages.h"

// ---------------------------------------------------------------------------
// TdeAudioIO
// ---------------------------------------------------------------------------

// A wave device: opened and closed through Active, with events around both,
// and opened by itself after loading when AutoOpen is set.
class TdeAudioIO : public TComponent {
    AE_CLASS(TdeAudioIO, TComponent)
public:
    explicit TdeAudioIO(TComponent* owner);
    // Frees the pool and the window. Derived classes close their device in
    // their own destructors.
    ~TdeAudioIO() override;

    // Opening: FreePoolBuffers, BeforeOpen, OpenDevice, AfterOpen. Closing:
    // BeforeClose, CloseDevice, FreePoolBuffers, AfterClose. Setting the
    // current value does nothing.
    bool Active() const { return active_; }
    void SetActive(bool value);
    bool AutoOpen() const { return autoOpen_; }
    void SetAutoOpen(bool value) { autoOpen_ = value; }
    std::uint8_t BufferCount() const { return bufferCount_; }
    virtual void SetBufferCount(std::uint8_t value) { bufferCount_ = value; }
    TdeWaveFormat* Format() const { return format_.get(); }
    void SetFormat(TdeWaveFormat* value) { format_->Assign(value); }

    TNotifyEvent AfterClose, AfterOpen, BeforeClose, BeforeOpen;

    // The buffer pool: blocks of global memory that are kept for reuse
    // until the next open, the close or the destruction. GetPoolBuffer
    // gives a block of at least size usable bytes: a free one of exactly
    // size, else the free one of the smallest excess among those less than
    // twice size (the first of equal excesses), else a new one (failure
    // raises EACMAudioOutError "Cannot allocate global memory.").
    void* GetPoolBuffer(DWORD size);
    void ReturnPoolBuffer(void* buffer);
    // Frees every block (returned or not).
    void FreePoolBuffers();
    // The blocks the pool holds, free or handed out.
    int PoolBlockCount() const { return static_cast<int>(blocks_.size()); }
    // The window the device posts to.
    HWND WindowHandle() const { return window_; }
    // The wave headers handed to the device, in the order queued.
    const std::vector<WAVEHDR*>& QueuedHeaders() const { return queuedHeaders_; }

protected:
    void Loaded() override;
    virtual void CloseDevice() = 0;
    virtual void OpenDevice() = 0;
    // The hidden window's messages. Nothing here.
    virtual void WndProc(TMessage& message);

    std::vector<WAVEHDR*> queuedHeaders_;

private:
    bool active_ = false;
    bool autoOpen_ = true;
    std::vector<std::uint8_t*> freeBlocks_;
    std::uint8_t bufferCount_ = 4;
    TObjectPtr<TdeWaveFormat> format_;
    std::vector<HGLOBAL> blocks_;
    HWND window_ = nullptr;
};

// ---------------------------------------------------------------------------
// Wave input
// ---------------------------------------------------------------------------

// A wave input as a subject: it pushes the buffers it captures in Format.
class TdeAbstractAudioIn : public TdeAudioIO {
    AE_CLASS(TdeAbstractAudioIn, TdeAudioIO)
public:
    explicit TdeAbstractAudioIn(TComponent* owner);

    bool GetInterface(const TGUID& iid, void*& obj) override;

    // Round the buffer size down to whole frames when opening.
    bool AutoAdjustBufferSize() const { return autoAdjustBufferSize_; }
    void SetAutoAdjustBufferSize(bool value) { autoAdjustBufferSize_ = value; }
    // The last buffer delivered (valid only while it is delivered).
    const void* LastData() const { return lastData_; }
    std::int32_t LastSize() const { return lastSize_; }

    TObserverErrorEvent OnObserverError;

protected:
    virtual void ObserverError(IdeAudioSubject* sender, IdeAudioObserver* observer, Exception& e,
                               bool& raiseException);

    TdeAudioSubject* subject_;
    const void* lastData_ = nullptr;
    std::int32_t lastSize_ = 0;

private:
    bool autoAdjustBufferSize_ = true;
};

// A wave-in device, its buffers and their round through the device.
class TdeCustomAudioIn : public TdeAbstractAudioIn {
    AE_CLASS(TdeCustomAudioIn, TdeAbstractAudioIn)
public:
    // The wave mapper as DeviceId.
    static constexpr std::uint8_t kWaveMapper = 255;

    explicit TdeCustomAudioIn(TComponent* owner);
    // Closes the device (the failures of a close are not reported here).
    ~TdeCustomAudioIn() override;

    // Bytes per buffer. Raises EACMAudioIOError "Cannot perform this action
    // while active." while active.
    std::uint32_t BufferSize() const { return bufferSize_; }
    void SetBufferSize(std::uint32_t value);
    // Below 2 raises EACMAudioIOError "Invalid input buffer size." and keeps
    // the count.
    void SetBufferCount(std::uint8_t value) override;
    std::uint8_t DeviceId() const { return deviceId_; }
    void SetDeviceId(std::uint8_t value) { deviceId_ = value; }

    TBufferEvent OnAudioRecorded;

    // A buffer the device filled (MM_WIM_DATA): delivered, then queued
    // again. A header that is not queued, or not done, changes nothing.
    void InputBufferDone(WAVEHDR* header);

protected:
    // Pushes the buffer to the observers, then OnAudioRecorded.
    virtual void AudioRecorded(const void* data, std::int32_t size);
    void CloseDevice() override;
    void OpenDevice() override;
    void WndProc(TMessage& message) override;

private:
    void QueueInputBuffer();
    void ReleaseInputBuffer(WAVEHDR* header);
    void CloseInputDevice();

    std::uint32_t bufferSize_ = 22050;
    std::uint8_t deviceId_ = kWaveMapper;
    TWaveInHandle device_;
};

// The wave input with its properties stored.
class TdeAudioIn : public TdeCustomAudioIn {
    AE_CLASS(TdeAudioIn, TdeCustomAudioIn)
public:
    explicit TdeAudioIn(TComponent* owner) : TdeCustomAudioIn(owner) {}
    void DefinePublishedProperties(TFiler& filer) override;
};
