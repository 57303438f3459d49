// The sound-card input library's buffer chain and ACM conversion: the
// subject and observer interfaces through which components hand audio
// buffers to each other, the components that implement them, the ACM
// converter with its chain of conversion stages, the codec registry and
// the checking of multimedia results. The wave-format object and the
// exceptions are in deacmformat.h.
//
// Threads
//   Everything runs on the window thread (the thread that made the
//   components); no locks. A subject pushes each buffer to its observers
//   synchronously; the buffer belongs to the pusher and is valid only during
//   the push.
#pragma once

#include <windows.h>
#include <mmsystem.h>
#include <mmreg.h>
#include <msacm.h>

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "audioops/deacmformat.h"
#include "platform/rtl/classes.h"
#include "platform/rtl/streams.h"

// Raises E with MMResultMessage(code, prefix) unless code is 0.
template <class E>
void CheckMMResult(MMRESULT code, const std::wstring& prefix) {
    if (code != MMSYSERR_NOERROR) throw E(MMResultMessage(code, prefix));
}

// ---------------------------------------------------------------------------
// Interfaces and events
// ---------------------------------------------------------------------------

class IdeAudioObserver;

// A component that pushes audio buffers to its observers.
class IdeAudioSubject : public IInterface {
public:
    static constexpr TGUID IID{"{BE271F37-AA0D-4718-AE4E-F5C46E34BF76}"};
    // Observers hear the buffers in the order they were added.
    virtual void AddObserver(IdeAudioObserver* observer) = 0;
    virtual void RemoveObserver(IdeAudioObserver* observer) = 0;
    // The format of the buffers pushed (owned by the subject's component).
    virtual TdeWaveFormat* GetFormat() = 0;

protected:
    ~IdeAudioSubject() = default;
};

// A component that is handed audio buffers.
class IdeAudioObserver : public IInterface {
public:
    static constexpr TGUID IID{"{FF60D1E0-9D22-47BF-95AB-807DECADFF1D}"};
    // data: size bytes in subject->GetFormat()'s format, valid during the call.
    virtual void AudioReceived(IdeAudioSubject* subject, const void* data, std::int32_t size) = 0;

protected:
    ~IdeAudioObserver() = default;
};

using TBufferEvent = std::function<void(TObject* sender, const void* audioData, std::int32_t audioDataSize)>;
using TAbortableBufferEvent =
    std::function<void(TObject* sender, const void* audioData, std::int32_t audioDataSize, bool& abort)>;
// An observer failed with e while it was handed a buffer; clearing
// raiseException swallows the failure.
using TObserverErrorEvent =
    std::function<void(IdeAudioSubject* sender, IdeAudioObserver* observer, Exception& e, bool& raiseException)>;

// ---------------------------------------------------------------------------
// TdeAudioSubject and TdeAudioObserver
// ---------------------------------------------------------------------------

// The subject part of a component that pushes buffers (its owner, which
// must be given, as must the format; the format stays the owner's). A query
// for an interface the subject does not implement goes on to the owner.
class TdeAudioSubject : public TComponent, public IdeAudioSubject {
    AE_CLASS(TdeAudioSubject, TComponent)
public:
    TdeAudioSubject(TComponent* owner, TdeWaveFormat* format);

    // IdeAudioSubject
    void AddObserver(IdeAudioObserver* observer) override;
    void RemoveObserver(IdeAudioObserver* observer) override;
    TdeWaveFormat* GetFormat() override { return format_; }
    bool QueryInterface(const TGUID& iid, void*& obj) override { return GetInterface(iid, obj); }
    int _AddRef() override { return -1; }
    int _Release() override { return -1; }
    bool GetInterface(const TGUID& iid, void*& obj) override;

    // Hands the buffer to every observer in turn. An observer that fails is
    // reported to OnObserverError with RaiseErrors as the initial
    // raiseException; the failure leaves Notify when that is still true, and
    // the walk goes on otherwise. An observer may remove itself (or be
    // removed) during its call without its successor being skipped.
    void Notify(IdeAudioSubject* subject, const void* data, std::int32_t size);

    int ObserverCount() const { return static_cast<int>(observers_.size()); }
    bool RaiseErrors() const { return raiseErrors_; }
    void SetRaiseErrors(bool value) { raiseErrors_ = value; }
    TObserverErrorEvent OnObserverError;

private:
    TdeWaveFormat* format_;
    std::vector<IdeAudioObserver*> observers_;
    bool raiseErrors_ = true;
};

using TAudioEvent = std::function<void(IdeAudioSubject* subject, const void* data, std::int32_t size)>;

// The observer part of a component that is handed buffers: it calls OnAudio
// (set by its owner, which must be given) with each, and keeps the source
// it observes. Queries fall back to the owner as for the subject.
class TdeAudioObserver : public TComponent, public IdeAudioObserver {
    AE_CLASS(TdeAudioObserver, TComponent)
public:
    explicit TdeAudioObserver(TComponent* owner);
    // Leaves its source's subject.
    ~TdeAudioObserver() override;

    // IdeAudioObserver
    void AudioReceived(IdeAudioSubject* subject, const void* data, std::int32_t size) override;
    bool QueryInterface(const TGUID& iid, void*& obj) override { return GetInterface(iid, obj); }
    int _AddRef() override { return -1; }
    int _Release() override { return -1; }
    bool GetInterface(const TGUID& iid, void*& obj) override;

    // The component observed. The owner itself raises EACMError "Component
    // cannot observe itself."; a component that does not answer
    // IdeAudioSubject raises EACMError "The selected component is not an
    // audio subject.". Otherwise the observer leaves the old source's
    // subject and joins the new one's; the new source's destruction sets
    // AudioSource to nullptr. nullptr detaches.
    TComponent* AudioSource() const { return source_; }
    void SetAudioSource(TComponent* value);

    TAudioEvent OnAudio;

protected:
    void Notification(TComponent* component, TOperation operation) override;

private:
    TComponent* source_ = nullptr;
};

// ---------------------------------------------------------------------------
// TMiniConvertor
// ---------------------------------------------------------------------------

// One ACM conversion stage, from one format to another. Its input buffer
// grows by doubling until the first conversion and is then fixed at three
// times that first input; what a conversion leaves unconsumed waits for the
// next call.
class TMiniConvertor {
public:
    TMiniConvertor(const TdeWaveFormat& source, const TdeWaveFormat& destination);
    ~TMiniConvertor();
    TMiniConvertor(const TMiniConvertor&) = delete;
    TMiniConvertor& operator=(const TMiniConvertor&) = delete;

    const TdeWaveFormat& Source() const { return source_; }
    const TdeWaveFormat& Destination() const { return destination_; }
    bool IsOpen() const { return open_; }

    // Opens the ACM stream (without realTime: allowed to be slow). Raises
    // EACMError "Cannot perform this action while active." when open, and
    // EACMConversionError when ACM refuses.
    void Open(bool realTime);
    // Resets and closes the stream. Harmless when closed.
    void Close();
    // Adds size bytes to the input and converts what ACM takes of it into
    // Output(); returns the bytes of output (0: nothing yet). With setFpu
    // the calling thread's floating-point exceptions are masked during the
    // conversion. Raises EACMConversionError "Cannot perform this action
    // while not active." when closed, "Audio is too large to fit into
    // conversion buffer" when the input and the kept tail exceed the fixed
    // capacity, and the mapped error when ACM fails.
    DWORD Convert(const void* data, DWORD size, bool setFpu, DWORD flags);
    const std::uint8_t* Output() const { return output_.data(); }

    // The input's capacity and the bytes waiting in it.
    std::size_t InputCapacity() const { return input_.size(); }
    std::size_t InputLength() const { return inputLength_; }

private:
    void AppendInput(const void* data, DWORD size);
    bool Prepared() const { return (header_.fdwStatus & ACMSTREAMHEADER_STATUSF_PREPARED) != 0; }
    bool PrepareHeader();
    void Reset();

    TdeWaveFormat source_, destination_;
    bool open_ = false;
    HACMSTREAM stream_ = nullptr;
    ACMSTREAMHEADER header_{};
    std::vector<std::uint8_t> input_;  // its size is the capacity
    std::size_t inputLength_ = 0;
    std::vector<std::uint8_t> output_;
};

// ---------------------------------------------------------------------------
// TdeAudioConvertor
// ---------------------------------------------------------------------------

// Converts the buffers of its AudioSource (or those given to Convert) from
// FormatIn to FormatOut through a chain of ACM stages and pushes each result
// to its own observers. It answers IdeAudioObserver with its inner observer
// and IdeAudioSubject with its inner subject.
class TdeAudioConvertor : public TComponent {
    AE_CLASS(TdeAudioConvertor, TComponent)
public:
    explicit TdeAudioConvertor(TComponent* owner);
    ~TdeAudioConvertor() override;

    bool GetInterface(const TGUID& iid, void*& obj) override;
    void DefinePublishedProperties(TFiler& filer) override;

    // Properties
    TComponent* AudioSource() const { return observer_->AudioSource(); }
    void SetAudioSource(TComponent* value) { observer_->SetAudioSource(value); }
    TdeWaveFormat* FormatIn() const { return formatIn_.get(); }
    void SetFormatIn(TdeWaveFormat* value) { formatIn_->Assign(value); }
    TdeWaveFormat* FormatOut() const { return formatOut_.get(); }
    void SetFormatOut(TdeWaveFormat* value) { formatOut_->Assign(value); }
    // May change only while inactive (else EACMConversionError "Cannot
    // perform this action while active.").
    bool RequestRealTime() const { return requestRealTime_; }
    void SetRequestRealTime(bool value);
    // Mask the floating-point exceptions during each ACM conversion.
    bool Set8087FPUFlag() const { return set8087FPUFlag_; }
    void SetSet8087FPUFlag(bool value) { set8087FPUFlag_ = value; }
    // Written with every converted buffer when set (not owned).
    TStream* OutputStream() const { return outputStream_; }
    void SetOutputStream(TStream* value) { outputStream_ = value; }

    // State
    bool Active() const { return active_; }
    // Opens or closes when value differs.
    void SetActive(bool value);
    // Builds the chain from FormatIn to FormatOut and opens its stages.
    // Raises EACMConversionError "Cannot perform this action while active."
    // when active, "Conversion not possible." when no chain is found, and
    // ACM's refusals; nothing stays open then.
    void Open();
    // Raises EACMConversionError "Cannot perform this action while not
    // active." when inactive.
    void Close();
    // Converts size bytes through every stage and delivers the result
    // (OutputData, OutputSize; nullptr and 0 when a stage gave nothing).
    // Raises EACMConversionError "Cannot perform this action while not
    // active." when inactive.
    void Convert(const void* data, std::int32_t size);
    const void* OutputData() const { return outputData_; }
    std::int32_t OutputSize() const { return outputSize_; }

    // The chain: the formats from FormatIn to FormatOut and the stages
    // between them (one fewer).
    int FormatCount() const { return static_cast<int>(formats_.size()); }
    const TdeWaveFormat& ChainFormat(int index) const { return *formats_.at(index); }
    int StageCount() const { return static_cast<int>(stages_.size()); }
    TMiniConvertor& Stage(int index) const { return *stages_.at(index); }

    // Events
    TAbortableBufferEvent OnAudioConverted;
    TNotifyEvent OnAudioStreamConverted;  // not raised by the converter itself
    TObserverErrorEvent OnObserverError;

protected:
    // A buffer from the source: converted, after re-opening the chain when
    // the source's format is not FormatIn.
    virtual void AudioReceived(IdeAudioSubject* subject, const void* data, std::int32_t size);
    // An observer of the converter failed: OnObserverError.
    virtual void ObserverError(IdeAudioSubject* sender, IdeAudioObserver* observer, Exception& e,
                               bool& raiseException);

private:
    void BuildChain();
    void ClearChain();
    void Deliver();

    bool abort_ = false;
    bool active_ = false;
    TdeAudioObserver* observer_;
    TdeAudioSubject* subject_;
    const void* outputData_ = nullptr;
    std::int32_t outputSize_ = 0;
    std::vector<TObjectPtr<TdeWaveFormat>> formats_;
    std::vector<std::unique_ptr<TMiniConvertor>> stages_;
    TObjectPtr<TdeWaveFormat> formatIn_;
    TObjectPtr<TdeWaveFormat> formatOut_;
    TStream* outputStream_ = nullptr;
    bool requestRealTime_ = false;
    bool set8087FPUFlag_ = true;
};

// Whether ACM can convert from to to (asked without opening a stream).
bool CanConvertFormat(const TdeWaveFormat& from, const TdeWaveFormat& to, bool realTime);

// ---------------------------------------------------------------------------
// Codec registry
// ---------------------------------------------------------------------------

// What an ACM driver supports (its details' support bits).
enum TdeCodecSupport : std::uint32_t {
    csCodec = 1u << 0,
    csConverter = 1u << 1,
    csFilter = 1u << 2,
    csHardware = 1u << 3,
    csAsync = 1u << 4,
    csLocal = 1u << 5,
    csDisabled = 1u << 6,
};
using TdeCodecSupports = std::uint32_t;

// One format a codec offers: its name and its record (MaxFormatSize bytes,
// of which 18 + its extra-byte count are used).
struct TdeCodecFormat {
    std::wstring name;
    std::vector<std::uint8_t> format;
};

// One ACM driver as it described itself. Made by EnumerateCodecs, which
// lists it; freed by ClearCodecs (or at the program's end).
class TdeCodec {
public:
    // Reads the driver's details, priority and formats. Raises EACMCodecError
    // when any of them cannot be read (the registry then leaves it out).
    explicit TdeCodec(HACMDRIVERID driver);
    ~TdeCodec();
    TdeCodec(const TdeCodec&) = delete;
    TdeCodec& operator=(const TdeCodec&) = delete;

    HACMDRIVERID Driver() const { return driver_; }
    const ACMDRIVERDETAILSW& Details() const { return details_; }
    TdeCodecSupports Support() const { return support_; }
    DWORD Priority() const { return priority_; }
    const std::wstring& ShortName() const { return shortName_; }
    const std::wstring& LongName() const { return longName_; }
    const std::wstring& Copyright() const { return copyright_; }
    const std::wstring& Licensing() const { return licensing_; }
    const std::wstring& Features() const { return features_; }
    // The driver's largest format record (at least 18 bytes) and the extra
    // bytes that leaves.
    DWORD MaxFormatSize() const { return maxFormatSize_; }
    DWORD MaxExtraSize() const { return maxFormatSize_ - TdeWaveFormat::kRecordSize; }
    const std::vector<TdeCodecFormat>& Formats() const { return formats_; }
    // The codecs alive now, listed or not.
    static int InstanceCount();

private:
    friend BOOL CALLBACK AddDriverFormat(HACMDRIVERID, LPACMFORMATDETAILSW, DWORD_PTR, DWORD);

    HACMDRIVERID driver_;
    ACMDRIVERDETAILSW details_{};
    TdeCodecSupports support_ = 0;
    DWORD priority_ = 0;
    std::wstring shortName_, longName_, copyright_, licensing_, features_;
    DWORD maxFormatSize_ = TdeWaveFormat::kRecordSize;
    std::vector<TdeCodecFormat> formats_;
};

// The drivers ACM lists, each that could be read. Built on first use.
int CodecCount();
TdeCodec* Codecs(int index);
// Frees the codecs and lists the drivers again.
void EnumerateCodecs();
// Frees every codec (the next use lists them again).
void ClearCodecs();
