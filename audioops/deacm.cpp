/*
 * Converts audio through the Windows Audio Compression Manager (ACM) and passes it on from
 * component to component. A subject hands buffers to its observers; the convertor has one of each,
 * so a buffer arrives at its observer, runs through a chain of ACM streams and leaves through its
 * subject. The chain is one direct conversion or a route over one or two PCM formats. Each stream
 * keeps a prepared header whose buffers must not move until it is reset. Separately, a shared list
 * of codecs is filled on first use by enumerating the installed drivers and their formats.
 */
#include "audioops/deacm.h"

#include <algorithm>
#include <cassert>
#include <cstring>
#include <exception>
#include <memory>
#include <utility>

#include "platform/rtl/filer.h"

// ---------------------------------------------------------------------------
// TdeAudioSubject
// ---------------------------------------------------------------------------

TdeAudioSubject::TdeAudioSubject(TComponent* owner, TdeWaveFormat* format) : TComponent(owner), format_(format) {
    assert(owner && "an audio subject belongs to the component that pushes");
    assert(format && "an audio subject needs the format of what it pushes");
}

// The pointer is kept without ownership or a check for duplicates: an observer added twice is
// called twice per buffer and has to be removed twice.
void TdeAudioSubject::AddObserver(IdeAudioObserver* observer) {
    observers_.push_back(observer);
}

// An observer that is not in the list is ignored.
void TdeAudioSubject::RemoveObserver(IdeAudioObserver* observer) {
    auto at = std::find(observers_.begin(), observers_.end(), observer);
    if (at != observers_.end()) observers_.erase(at);
}

bool TdeAudioSubject::GetInterface(const TGUID& iid, void*& obj) {
    if (iid == IdeAudioSubject::IID) {
        // The result travels as an untyped pointer, so the cast to the interface must happen here,
        // where the offset inside the object is known.
        obj = static_cast<IdeAudioSubject*>(this);
        return true;
    }
    if (iid == IInterface::IID) {
        // Going through IdeAudioSubject selects which base is meant and gives the same pointer for
        // each query.
        obj = static_cast<IInterface*>(static_cast<IdeAudioSubject*>(this));
        return true;
    }
    // Other interfaces are looked up in the owner, so the subject answers as a part of it.
    return Owner() && Owner()->GetInterface(iid, obj);
}

void TdeAudioSubject::Notify(IdeAudioSubject* subject, const void* data, std::int32_t size) {
    std::size_t index = 0;
    // Counts by index and reads the size anew in each round, because an observer may change the
    // list during its call, which would invalidate iterators. One added meanwhile still gets this
    // buffer. If B in {A, B, C} removes A, C moves to index 1 and is called next.
    while (index < observers_.size()) {
        IdeAudioObserver* observer = observers_[index];
        try {
            observer->AudioReceived(subject, data, size);
        } catch (Exception& e) {
            // The handler gets the default by reference and may change it. False goes on to the
            // next observer; true rethrows the original exception and the remaining observers miss
            // this buffer.
            bool raiseException = raiseErrors_;
            if (OnObserverError) OnObserverError(subject, observer, e, raiseException);
            if (raiseException) throw;
        }
        // An observer that left during its call has its successor at index.
        if (index < observers_.size() && observers_[index] == observer) ++index;
    }
}

// ---------------------------------------------------------------------------
// TdeAudioObserver
// ---------------------------------------------------------------------------

TdeAudioObserver::TdeAudioObserver(TComponent* owner) : TComponent(owner) {
    assert(owner && "an audio observer belongs to the component it hands buffers to");
}

TdeAudioObserver::~TdeAudioObserver() {
    // Both links to the source are undone, or it would later call an observer that no longer
    // exists.
    if (source_) {
        if (auto* subject = Supports<IdeAudioSubject>(source_)) subject->RemoveObserver(this);
        source_->RemoveFreeNotification(this);
    }
}

bool TdeAudioObserver::GetInterface(const TGUID& iid, void*& obj) {
    if (iid == IdeAudioObserver::IID) {
        obj = static_cast<IdeAudioObserver*>(this);
        return true;
    }
    if (iid == IInterface::IID) {
        obj = static_cast<IInterface*>(static_cast<IdeAudioObserver*>(this));
        return true;
    }
    return Owner() && Owner()->GetInterface(iid, obj);
}

void TdeAudioObserver::AudioReceived(IdeAudioSubject* subject, const void* data, std::int32_t size) {
    if (OnAudio) OnAudio(subject, data, size);
}

void TdeAudioObserver::SetAudioSource(TComponent* value) {
    // For the observer inside a convertor this keeps the convertor's output from becoming its own
    // input.
    if (value && value == Owner()) throw EACMError(L"Component cannot observe itself.");
    IdeAudioSubject* newSubject = value ? Supports<IdeAudioSubject>(value) : nullptr;
    if (value && !newSubject) throw EACMError(L"The selected component is not an audio subject.");
    // The old source is left only after the new one has passed its checks, so a refused value
    // changes nothing. Null just disconnects.
    if (source_) {
        if (auto* oldSubject = Supports<IdeAudioSubject>(source_)) oldSubject->RemoveObserver(this);
        source_->RemoveFreeNotification(this);
    }
    source_ = value;
    if (source_) {
        // Asks the source to report its own destruction, which arrives in Notification.
        source_->FreeNotification(this);
        newSubject->AddObserver(this);
    }
}

void TdeAudioObserver::Notification(TComponent* component, TOperation operation) {
    TComponent::Notification(component, operation);
    // The source is going: its subject (and observer list) goes with it.
    if (operation == opRemove && component == source_) source_ = nullptr;
}

// ---------------------------------------------------------------------------
// Floating-point masking
// ---------------------------------------------------------------------------

namespace {

// Masks every floating-point exception of the calling thread, in the x87
// control word and in the SSE control register, for its lifetime, and then
// gives the thread back its own control state. The sticky exception flags
// that the masked code raised are cleared, so that nothing traps later.
class TFloatingPointMask {
public:
    TFloatingPointMask() {
        asm volatile("fnstcw %0" : "=m"(x87_));
        asm volatile("stmxcsr %0" : "=m"(mxcsr_));
        std::uint16_t x87 = 0x133F;  // all masked, extended precision, rounding to nearest
        // Sets bits 7 to 12, the six SSE exception masks, and keeps the thread's rounding and
        // other modes.
        std::uint32_t mxcsr = mxcsr_ | 0x1F80u;
        asm volatile("fldcw %0" : : "m"(x87));
        asm volatile("ldmxcsr %0" : : "m"(mxcsr));
    }
    ~TFloatingPointMask() {
        // Must come before the old control word is loaded: a flag still set would trap at a
        // following x87 instruction once its exception is unmasked again.
        asm volatile("fnclex");
        asm volatile("fldcw %0" : : "m"(x87_));
        asm volatile("ldmxcsr %0" : : "m"(mxcsr_));
    }
    TFloatingPointMask(const TFloatingPointMask&) = delete;
    TFloatingPointMask& operator=(const TFloatingPointMask&) = delete;

private:
    std::uint16_t x87_ = 0;
    std::uint32_t mxcsr_ = 0;
};

// ACM declares its format parameters without const. The pointer leads into the format's own bytes,
// so it is valid as long as the format, and acmFormatSuggest writes its answer through it.
LPWAVEFORMATEX Record(const TdeWaveFormat& format) {
    return reinterpret_cast<LPWAVEFORMATEX>(const_cast<std::uint8_t*>(format.WaveFormatEx()));
}

const wchar_t* const kWhileActive = L"Cannot perform this action while active.";
const wchar_t* const kWhileNotActive = L"Cannot perform this action while not active.";

}  // namespace

// ---------------------------------------------------------------------------
// TMiniConvertor
// ---------------------------------------------------------------------------

TMiniConvertor::TMiniConvertor(const TdeWaveFormat& source, const TdeWaveFormat& destination) {
    source_.Assign(const_cast<TdeWaveFormat*>(&source));
    destination_.Assign(const_cast<TdeWaveFormat*>(&destination));
    header_.cbStruct = sizeof header_;
}

TMiniConvertor::~TMiniConvertor() {
    Close();
}

void TMiniConvertor::Open(bool realTime) {
    if (open_) throw EACMError(kWhileActive);
    HACMSTREAM stream = nullptr;
    // Without a request for real time, ACM is told that slower drivers are acceptable as well.
    CheckMMResult<EACMConversionError>(acmStreamOpen(&stream, nullptr, Record(source_), Record(destination_), nullptr,
                                                     0, 0, realTime ? 0 : ACM_STREAMOPENF_NONREALTIME),
                                       L"");
    // Stored only after success, so a failed Open leaves the object closed.
    stream_ = stream;
    open_ = true;
    Reset();
}

void TMiniConvertor::Close() {
    // Makes a second Close harmless; the destructor and the convertor's clean-up rely on that.
    if (!stream_ && !open_) return;
    // The header has to be unprepared while the stream still exists.
    Reset();
    if (stream_) acmStreamClose(stream_, 0);
    stream_ = nullptr;
    open_ = false;
}

void TMiniConvertor::Reset() {
    if (Prepared()) {
        // Unprepared with the lengths it was prepared with.
        header_.cbSrcLength = static_cast<DWORD>(input_.size());
        header_.cbDstLength = static_cast<DWORD>(output_.size());
        acmStreamUnprepareHeader(stream_, &header_, 0);
    }
    if (stream_) acmStreamReset(stream_, 0);
    header_ = ACMSTREAMHEADER{};
    header_.cbStruct = sizeof header_;
    // Swapping with an empty vector releases the memory, which clear would keep. Input not yet
    // converted is dropped.
    std::vector<std::uint8_t>().swap(input_);
    inputLength_ = 0;
    std::vector<std::uint8_t>().swap(output_);
}

void TMiniConvertor::AppendInput(const void* data, DWORD size) {
    // Before the header is prepared the buffer may grow: 1000 bytes into an empty one make it
    // 2000. Afterwards ACM knows its address, so a block that does not fit raises instead.
    if (inputLength_ + size > input_.size()) {
        if (Prepared()) throw EACMConversionError(L"Audio is too large to fit into conversion buffer");
        input_.resize(2 * (inputLength_ + size));
    }
    if (size) std::memcpy(input_.data() + inputLength_, data, size);
    inputLength_ += size;
}

// Fixes the buffers for the life of the stream. Returns false, with the input kept, while there is
// too little of it to produce output; the next call to Convert tries again.
bool TMiniConvertor::PrepareHeader() {
    DWORD outputSize = 0;
    if (acmStreamSize(stream_, static_cast<DWORD>(inputLength_), &outputSize, ACM_STREAMSIZEF_SOURCE) !=
            MMSYSERR_NOERROR ||
        outputSize == 0)
        return false;
    // Leaves room for later blocks larger than the first and for unconverted remains: 4096 bytes
    // at the first call give a buffer of 12288.
    input_.resize(3 * inputLength_);
    // Asked again for the enlarged buffer, so that the output of a completely filled input fits.
    CheckMMResult<EACMConversionError>(
        acmStreamSize(stream_, static_cast<DWORD>(input_.size()), &outputSize, ACM_STREAMSIZEF_SOURCE), L"");
    output_.assign(outputSize, 0);
    header_ = ACMSTREAMHEADER{};
    header_.cbStruct = sizeof header_;
    header_.pbSrc = input_.data();
    header_.cbSrcLength = static_cast<DWORD>(input_.size());
    header_.pbDst = output_.data();
    header_.cbDstLength = outputSize;
    MMRESULT result = acmStreamPrepareHeader(stream_, &header_, 0);
    // The header is emptied before the error is raised, so that Reset does not try to unprepare
    // it.
    if (result != MMSYSERR_NOERROR) {
        std::vector<std::uint8_t>().swap(output_);
        header_ = ACMSTREAMHEADER{};
        header_.cbStruct = sizeof header_;
        CheckMMResult<EACMConversionError>(result, L"");
    }
    return true;
}

// Adds data to what is waiting, converts as much as the driver takes and returns the number of
// bytes in the output buffer. They stay valid until the next Convert or Reset. Zero means that
// more input is needed.
DWORD TMiniConvertor::Convert(const void* data, DWORD size, bool setFpu, DWORD flags) {
    if (!open_) throw EACMConversionError(kWhileNotActive);
    AppendInput(data, size);
    if (!Prepared() && !PrepareHeader()) return 0;
    DWORD outputSize = 0;
    // A refusal here means that the waiting bytes do not make up a block yet, so it is not treated
    // as an error.
    if (acmStreamSize(stream_, static_cast<DWORD>(inputLength_), &outputSize, ACM_STREAMSIZEF_SOURCE) !=
            MMSYSERR_NOERROR ||
        outputSize == 0)
        return 0;
    // Offers the driver only the filled part of the buffer, not the whole prepared length.
    header_.cbSrcLength = static_cast<DWORD>(inputLength_);
    header_.cbSrcLengthUsed = 0;
    header_.cbDstLengthUsed = 0;
    MMRESULT result;
    if (setFpu) {
        // The mask ends with this block, so the thread has its own floating-point state back
        // before an error can be raised.
        TFloatingPointMask mask;
        result = acmStreamConvert(stream_, &header_, flags);
    } else {
        result = acmStreamConvert(stream_, &header_, flags);
    }
    CheckMMResult<EACMConversionError>(result, L"");
    // Limits a driver's count to what was offered; a larger one would make the subtraction below
    // wrap around.
    const std::size_t used = std::min<std::size_t>(header_.cbSrcLengthUsed, inputLength_);
    // Of 1000 bytes with 960 used, the last 40 move to the front and the next block is appended to
    // them. The ranges can overlap, hence memmove.
    std::memmove(input_.data(), input_.data() + used, inputLength_ - used);
    inputLength_ -= used;
    return header_.cbDstLengthUsed;
}

// ---------------------------------------------------------------------------
// TdeAudioConvertor
// ---------------------------------------------------------------------------

bool CanConvertFormat(const TdeWaveFormat& from, const TdeWaveFormat& to, bool realTime) {
    // The query flag makes ACM check the conversion without opening a stream. The real-time choice
    // must match the one later given to Open, or the answer may differ.
    return acmStreamOpen(nullptr, nullptr, Record(from), Record(to), nullptr, 0, 0,
                         ACM_STREAMOPENF_QUERY | (realTime ? 0 : ACM_STREAMOPENF_NONREALTIME)) == MMSYSERR_NOERROR;
}

namespace {
// A PCM format that ACM suggests for a source of format source, starting
// from a copy of start with the PCM tag.
TObjectPtr<TdeWaveFormat> SuggestPcmFormat(const TdeWaveFormat& start, const TdeWaveFormat& source) {
    TObjectPtr<TdeWaveFormat> suggested(new TdeWaveFormat);
    suggested->Assign(const_cast<TdeWaveFormat*>(&start));
    // The flag passed to acmFormatSuggest restricts the answer to the tag found in the
    // destination, so the tag is set before the call.
    suggested->SetFormatTag(TdeWaveFormat::kPcmTag);
    CheckMMResult<EACMConversionError>(acmFormatSuggest(nullptr, Record(source), Record(*suggested),
                                                        TdeWaveFormat::kBufferSize, ACM_FORMATSUGGESTF_WFORMATTAG),
                                       L"");
    return suggested;
}

TObjectPtr<TdeWaveFormat> CopyOf(const TdeWaveFormat& format) {
    TObjectPtr<TdeWaveFormat> copy(new TdeWaveFormat);
    copy->Assign(const_cast<TdeWaveFormat*>(&format));
    return copy;
}
}  // namespace

TdeAudioConvertor::TdeAudioConvertor(TComponent* owner)
    : TComponent(owner), formatIn_(new TdeWaveFormat), formatOut_(new TdeWaveFormat) {
    // Both parts have this component as owner, and their handlers capture it.
    observer_ = new TdeAudioObserver(this);
    observer_->OnAudio = [this](IdeAudioSubject* subject, const void* data, std::int32_t size) {
        AudioReceived(subject, data, size);
    };
    // The subject keeps the pointer to formatOut_, so that object must stay the same one for the
    // life of the subject.
    subject_ = new TdeAudioSubject(this, formatOut_.get());
    subject_->OnObserverError = [this](IdeAudioSubject* sender, IdeAudioObserver* observer, Exception& e,
                                       bool& raiseException) { ObserverError(sender, observer, e, raiseException); };
}

TdeAudioConvertor::~TdeAudioConvertor() {
    active_ = false;
    outputData_ = nullptr;
    // Destroying the stages closes their streams.
    ClearChain();
}

bool TdeAudioConvertor::GetInterface(const TGUID& iid, void*& obj) {
    // The parts answer these two ids themselves and ask their owner only for others, so the calls
    // do not go round in a circle.
    if (iid == IdeAudioObserver::IID) return observer_->GetInterface(iid, obj);
    if (iid == IdeAudioSubject::IID) return subject_->GetInterface(iid, obj);
    return TComponent::GetInterface(iid, obj);
}

void TdeAudioConvertor::DefinePublishedProperties(TFiler& filer) {
    TComponent::DefinePublishedProperties(filer);
    filer.DefineObjectProperty(L"FormatIn", formatIn_.get());
    filer.DefineObjectProperty(L"FormatOut", formatOut_.get());
    // Reading goes through the setter, so its check for an active convertor holds here too.
    filer.DefineProperty(
        L"RequestRealTime", [this](TReader& reader) { SetRequestRealTime(reader.ReadBoolean()); },
        [this](TWriter& writer) { writer.WriteBoolean(requestRealTime_); }, requestRealTime_);
    filer.DefineProperty(
        L"Set8087FPUFlag", [this](TReader& reader) { set8087FPUFlag_ = reader.ReadBoolean(); },
        [this](TWriter& writer) { writer.WriteBoolean(set8087FPUFlag_); }, !set8087FPUFlag_);
}

void TdeAudioConvertor::SetRequestRealTime(bool value) {
    if (value == requestRealTime_) return;
    // The open streams were chosen with the old value, so it cannot change under them.
    if (active_) throw EACMConversionError(kWhileActive);
    requestRealTime_ = value;
}

// Setting the present state again does nothing, whereas Open and Close raise in that case.
void TdeAudioConvertor::SetActive(bool value) {
    if (value == active_) return;
    if (value)
        Open();
    else
        Close();
}

void TdeAudioConvertor::ClearChain() {
    stages_.clear();
    formats_.clear();
}

// Collects the formats along the route and makes one stage between each two neighbours. A direct
// conversion gives two formats and one stage; the longest route, in, mid1, mid2, out, gives three
// stages.
void TdeAudioConvertor::BuildChain() {
    ClearChain();
    TObjectPtr<TdeWaveFormat> in = CopyOf(*formatIn_), out = CopyOf(*formatOut_);
    formats_.push_back(CopyOf(*in));
    if (!CanConvertFormat(*in, *out, requestRealTime_)) {
        // No direct way: look for the PCM format into which ACM would convert the input.
        TObjectPtr<TdeWaveFormat> mid1 = SuggestPcmFormat(*in, *in);
        if (!CanConvertFormat(*in, *mid1, requestRealTime_))
            throw EACMConversionError(L"Conversion not possible.");
        // A middle format equal to either end would only add a stage that converts nothing.
        if (!mid1->SameFormat(in.get()) && !mid1->SameFormat(out.get())) formats_.push_back(CopyOf(*mid1));
        if (!CanConvertFormat(*mid1, *out, requestRealTime_)) {
            // The second middle format starts from mid1 but is suggested for the output, so the
            // step between the two is PCM to PCM, for example a change of rate.
            TObjectPtr<TdeWaveFormat> mid2 = SuggestPcmFormat(*mid1, *out);
            if (!CanConvertFormat(*mid1, *mid2, requestRealTime_) || !CanConvertFormat(*mid2, *out, requestRealTime_))
                throw EACMConversionError(L"Conversion not possible.");
            if (!mid2->SameFormat(mid1.get()) && !mid2->SameFormat(out.get())) formats_.push_back(CopyOf(*mid2));
        }
    }
    formats_.push_back(CopyOf(*out));
    for (std::size_t i = 0; i + 1 < formats_.size(); ++i)
        stages_.push_back(std::make_unique<TMiniConvertor>(*formats_[i], *formats_[i + 1]));
}

void TdeAudioConvertor::Open() {
    if (active_) throw EACMConversionError(kWhileActive);
    try {
        BuildChain();
        for (auto& stage : stages_) stage->Open(requestRealTime_);
    } catch (...) {
        // If the second stage fails, the first is already open. Closing one that was not opened
        // does nothing, so the loop can cover them all.
        for (auto& stage : stages_) stage->Close();
        throw;
    }
    active_ = true;
}

void TdeAudioConvertor::Close() {
    if (!active_) throw EACMConversionError(kWhileNotActive);
    active_ = false;
    // The pointer leads into the last stage's buffer, which is released below.
    outputData_ = nullptr;
    outputSize_ = 0;
    for (auto& stage : stages_) stage->Close();
    ClearChain();
}

void TdeAudioConvertor::Convert(const void* data, std::int32_t size) {
    if (!active_) throw EACMConversionError(kWhileNotActive);
    // Cleared first, so a call that yields nothing does not leave the previous output visible.
    outputData_ = nullptr;
    outputSize_ = 0;
    const void* next = data;
    DWORD nextSize = size > 0 ? static_cast<DWORD>(size) : 0;
    for (auto& stage : stages_) {
        // Only whole blocks are converted; the rest waits in the stage for the next call.
        nextSize = stage->Convert(next, nextSize, set8087FPUFlag_, ACM_STREAMCONVERTF_BLOCKALIGN);
        // A stage without output ends the call. Nothing is lost, since the stage keeps the input,
        // and the later stages have nothing to do.
        if (nextSize == 0) return;
        next = stage->Output();
    }
    outputData_ = next;
    outputSize_ = static_cast<std::int32_t>(nextSize);
    if (outputStream_) outputStream_->WriteBuffer(outputData_, outputSize_);
    // If the write led to a Close, outputData_ is null and there is nothing left to deliver.
    if (outputData_) Deliver();
}

void TdeAudioConvertor::Deliver() {
    // The observers come before the event, so an exception that Notify passes on also skips the
    // event.
    subject_->Notify(subject_, outputData_, outputSize_);
    if (OnAudioConverted) OnAudioConverted(this, outputData_, outputSize_, abort_);
}

void TdeAudioConvertor::AudioReceived(IdeAudioSubject* subject, const void* data, std::int32_t size) {
    if (active_ && subject->GetFormat()->SameFormat(formatIn_.get())) {
        Convert(data, size);
        return;
    }
    // Reached when the convertor is inactive or the incoming format has changed. SetActive is used
    // because Close would raise on an inactive convertor. The chain is then rebuilt for the
    // subject's format.
    SetActive(false);
    formatIn_->Assign(subject->GetFormat());
    Open();
    Convert(data, size);
}

void TdeAudioConvertor::ObserverError(IdeAudioSubject* sender, IdeAudioObserver* observer, Exception& e,
                                      bool& raiseException) {
    // Without a handler raiseException keeps the value the subject chose.
    if (OnObserverError) OnObserverError(sender, observer, e, raiseException);
}

// ---------------------------------------------------------------------------
// Codec registry
// ---------------------------------------------------------------------------

namespace {

// The listed codecs, freed at the program's end.
struct TCodecList {
    std::vector<TdeCodec*> codecs;
    // Kept apart from the vector, so that a system without codecs is not enumerated again at each
    // query.
    bool listed = false;
    ~TCodecList() { ClearCodecs(); }
};
TCodecList& CodecList() {
    static TCodecList list;
    return list;
}

std::wstring TextOf(const wchar_t* text, std::size_t room) {
    // Stops at the terminator or at the end of the field, so a text that fills its field
    // completely is not read beyond it.
    return std::wstring(text, std::find(text, text + room, L'\0'));
}

// The enumeration's state: the codec being built and a failure that must
// not cross the system's frames.
struct TFormatEnumeration {
    TdeCodec* codec;
    std::exception_ptr failure;
};

struct TDriverEnumeration {
    std::exception_ptr failure;
};

BOOL CALLBACK AddDriver(HACMDRIVERID driver, DWORD_PTR instance, DWORD) {
    auto* enumeration = reinterpret_cast<TDriverEnumeration*>(instance);
    try {
        auto codec = std::make_unique<TdeCodec>(driver);
        CodecList().codecs.push_back(codec.release());
    } catch (const EACMError&) {
        // A driver that cannot be read is left out.
    } catch (...) {
        // The exception is stored and FALSE ends the enumeration; EnumerateCodecs raises it again
        // once ACM has returned.
        enumeration->failure = std::current_exception();
        return FALSE;
    }
    return TRUE;
}

}  // namespace

BOOL CALLBACK AddDriverFormat(HACMDRIVERID, LPACMFORMATDETAILSW details, DWORD_PTR instance, DWORD) {
    auto* enumeration = reinterpret_cast<TFormatEnumeration*>(instance);
    try {
        TdeCodec& codec = *enumeration->codec;
        TdeCodecFormat format;
        format.name = TextOf(details->szFormat, ACMFORMATDETAILS_FORMAT_CHARS);
        // Each stored format has the driver's largest size, with zeros behind a shorter record.
        format.format.assign(codec.maxFormatSize_, 0);
        const auto* record = reinterpret_cast<const std::uint8_t*>(details->pwfx);
        std::size_t used = TdeWaveFormat::kRecordSize;
        // The field cbSize counts the extra bytes behind the record and has no meaning for PCM, so
        // it is not read there.
        if (details->pwfx->wFormatTag != WAVE_FORMAT_PCM) used += details->pwfx->cbSize;
        // The size claimed by the record is limited by both the target buffer and the source
        // buffer, so a wrong cbSize cannot make the copy run past either.
        used = std::min<std::size_t>({used, codec.maxFormatSize_, details->cbwfx});
        std::memcpy(format.format.data(), record, used);
        codec.formats_.push_back(std::move(format));
    } catch (...) {
        enumeration->failure = std::current_exception();
        return FALSE;
    }
    return TRUE;
}

namespace {
// Closes an opened driver when it goes.
struct TOpenDriver {
    HACMDRIVER handle = nullptr;
    ~TOpenDriver() {
        // Covers the ways out by exception; the normal way closes the handle itself and checks the
        // result.
        if (handle) acmDriverClose(handle, 0);
    }
};
}  // namespace

namespace {
int codecInstances = 0;
}  // namespace

int TdeCodec::InstanceCount() {
    return codecInstances;
}

TdeCodec::TdeCodec(HACMDRIVERID driver) : driver_(driver) {
    ++codecInstances;
    // A constructor that raises runs no destructor: count down then too.
    struct TCountOnFailure {
        bool armed = true;
        ~TCountOnFailure() {
            if (armed) --codecInstances;
        }
    } counted;
    details_.cbStruct = sizeof details_;
    CheckMMResult<EACMCodecError>(acmDriverDetailsW(driver, &details_, 0), L"Error retrieving driver details.");
    CheckMMResult<EACMCodecError>(
        acmMetrics(reinterpret_cast<HACMOBJ>(driver), ACM_METRIC_DRIVER_PRIORITY, &priority_),
        L"Error retrieving driver priority.");
    static constexpr std::pair<DWORD, TdeCodecSupport> kSupportBits[] = {
        {ACMDRIVERDETAILS_SUPPORTF_CODEC, csCodec},         {ACMDRIVERDETAILS_SUPPORTF_CONVERTER, csConverter},
        {ACMDRIVERDETAILS_SUPPORTF_FILTER, csFilter},       {ACMDRIVERDETAILS_SUPPORTF_HARDWARE, csHardware},
        {ACMDRIVERDETAILS_SUPPORTF_ASYNC, csAsync},         {ACMDRIVERDETAILS_SUPPORTF_LOCAL, csLocal},
        {ACMDRIVERDETAILS_SUPPORTF_DISABLED, csDisabled},
    };
    // Translates the system's support bits into the set of flags used here.
    for (auto [bit, flag] : kSupportBits)
        if (details_.fdwSupport & bit) support_ |= flag;
    shortName_ = TextOf(details_.szShortName, ACMDRIVERDETAILS_SHORTNAME_CHARS);
    longName_ = TextOf(details_.szLongName, ACMDRIVERDETAILS_LONGNAME_CHARS);
    copyright_ = TextOf(details_.szCopyright, ACMDRIVERDETAILS_COPYRIGHT_CHARS);
    licensing_ = TextOf(details_.szLicensing, ACMDRIVERDETAILS_LICENSING_CHARS);
    features_ = TextOf(details_.szFeatures, ACMDRIVERDETAILS_FEATURES_CHARS);

    TOpenDriver opened;
    CheckMMResult<EACMCodecError>(acmDriverOpen(&opened.handle, driver, 0), L"Error opening driver.");
    DWORD maxSize = 0;
    CheckMMResult<EACMCodecError>(
        acmMetrics(reinterpret_cast<HACMOBJ>(opened.handle), ACM_METRIC_MAX_SIZE_FORMAT, &maxSize),
        L"Error while requesting size of Wave format.");
    // At least the size of a plain record, so that the cast below has its bytes and the
    // subtraction for cbSize does not go below zero.
    maxFormatSize_ = std::max<DWORD>(maxSize, TdeWaveFormat::kRecordSize);

    std::vector<std::uint8_t> work(maxFormatSize_, 0);
    auto* record = reinterpret_cast<LPWAVEFORMATEX>(work.data());
    // An unknown tag with no flags asks for all formats of the driver.
    record->wFormatTag = WAVE_FORMAT_UNKNOWN;
    record->cbSize = static_cast<WORD>(maxFormatSize_ - TdeWaveFormat::kRecordSize);
    ACMFORMATDETAILSW details{};
    details.cbStruct = sizeof details;
    details.pwfx = record;
    details.cbwfx = maxFormatSize_;
    TFormatEnumeration enumeration{this, nullptr};
    MMRESULT result =
        acmFormatEnumW(opened.handle, &details, &AddDriverFormat, reinterpret_cast<DWORD_PTR>(&enumeration), 0);
    // Checked before the result, so that the callback's own exception is raised and not a general
    // enumeration error.
    if (enumeration.failure) std::rethrow_exception(enumeration.failure);
    CheckMMResult<EACMCodecError>(result, L"Error while enumerating formats.");
    // Takes the handle away from the guard first, or an error while closing would make the guard
    // close it a second time.
    HACMDRIVER handle = std::exchange(opened.handle, nullptr);
    CheckMMResult<EACMCodecError>(acmDriverClose(handle, 0), L"Error while closing driver.");
    // Nothing after this can raise, so the count now belongs to the destructor.
    counted.armed = false;
}

TdeCodec::~TdeCodec() {
    --codecInstances;
    auto& codecs = CodecList().codecs;
    // A codec takes itself out of the list, so deleting one leaves no dangling entry. One that was
    // not listed is simply not found.
    auto at = std::find(codecs.begin(), codecs.end(), this);
    if (at != codecs.end()) codecs.erase(at);
}

void ClearCodecs() {
    // The loop below has no pop_back: the destructor erases the entry, and that is what brings the
    // loop to its end. Pointers obtained from Codecs are invalid afterwards.
    TCodecList& list = CodecList();
    while (!list.codecs.empty()) delete list.codecs.back();
    list.listed = false;
}

void EnumerateCodecs() {
    ClearCodecs();
    TDriverEnumeration enumeration;
    acmDriverEnum(&AddDriver, reinterpret_cast<DWORD_PTR>(&enumeration), 0);
    // Set before a failure is raised again, so the codecs found up to then stay listed and the
    // next query does not enumerate anew.
    CodecList().listed = true;
    if (enumeration.failure) std::rethrow_exception(enumeration.failure);
}

int CodecCount() {
    if (!CodecList().listed) EnumerateCodecs();
    return static_cast<int>(CodecList().codecs.size());
}

TdeCodec* Codecs(int index) {
    if (!CodecList().listed) EnumerateCodecs();
    // The list keeps ownership. An index out of range raises out_of_range, also a negative one,
    // since -1 becomes a huge unsigned number.
    return CodecList().codecs.at(static_cast<std::size_t>(index));
}
