/*
 * Turns each buffer from the observed source into 16-bit stereo at 48000 Hz, measures it and
 * passes it on. The inner observer's callback leads to AudioReceived, which sets the convertor up
 * for the incoming format, converts, has the peaks measured and then calls DataChanged. There the
 * inner subject pushes the converted bytes before OnDataChanged fires, so samples and peaks are in
 * place for both.
 */
#include "audioops/deaudiocontrols.h"

#include <cstring>

TdeAudioControlSource::TdeAudioControlSource(TComponent* owner) : TComponent(owner) {
    observer_ = new TdeAudioObserver(this);
    observer_->OnAudio = [this](IdeAudioSubject* subject, const void* data, std::int32_t size) {
        AudioReceived(subject, data, size);
    };
    convertor_ = new TdeAudioConvertor(this);
    TdeWaveFormat* out = convertor_->FormatOut();
    out->SetBitsPerSample(16);
    out->SetChannels(2);
    out->SetSamplesPerSec(11025);
    // 11025 frames of 4 bytes give 44100 bytes a second. This is only the starting format;
    // AudioReceived puts 48000 Hz in its place with the first buffer.
    out->SetAvgBytesPerSec(44100);
    convertor_->SetRequestRealTime(false);
    subject_ = new TdeAudioSubject(this, out);
    subject_->OnObserverError = [this](IdeAudioSubject* sender, IdeAudioObserver* observer, Exception& e,
                                       bool& raiseException) { ObserverError(sender, observer, e, raiseException); };
}

bool TdeAudioControlSource::GetInterface(const TGUID& iid, void*& obj) {
    if (iid == IdeAudioObserver::IID) return observer_->GetInterface(iid, obj);
    if (iid == IdeAudioSubject::IID) return subject_->GetInterface(iid, obj);
    return TComponent::GetInterface(iid, obj);
}

void TdeAudioControlSource::AudioReceived(IdeAudioSubject* subject, const void* data, std::int32_t size) {
    // The chain is made anew for every buffer, for whatever format it has.
    convertor_->SetActive(false);
    convertor_->FormatIn()->Assign(subject->GetFormat());
    TdeWaveFormat* out = convertor_->FormatOut();
    out->SetDefaults();
    out->SetBitsPerSample(16);
    out->SetChannels(2);
    out->SetSamplesPerSec(48000);
    // 48000 frames of 4 bytes (2 channels of 2 bytes) make 192000, so rate, average and block size
    // must change together.
    out->SetAvgBytesPerSec(192000);
    out->SetBlockAlign(4);
    convertor_->SetActive(true);
    convertor_->Convert(data, size);
    MeasurePeakLevels(convertor_->OutputData(), convertor_->OutputSize());
    DataChanged();
}

void TdeAudioControlSource::MeasurePeakLevels(const void* data, std::int32_t size) {
    // Null data counts as no frames, and bytes after the last whole frame are dropped: 10 bytes
    // give 2 frames.
    const std::int32_t frames = data ? size / 4 : 0;
    frameCount_ = frames;
    // The arrays only grow, so after a shorter buffer old samples remain past frameCount_ and
    // readers must stop there.
    if (frames > capacity_) {
        leftSamples_.reset();
        rightSamples_.reset();
        leftSamples_ = std::make_unique<std::int16_t[]>(static_cast<std::size_t>(frames));
        rightSamples_ = std::make_unique<std::int16_t[]>(static_cast<std::size_t>(frames));
        capacity_ = frames;
    }
    std::int16_t peakLeft = 0, peakRight = 0;
    const auto* bytes = static_cast<const std::uint8_t*>(data);
    auto absolute = [](std::int16_t x) {
        // In 16 bits: -32768 stays -32768, below every peak.
        const std::int16_t s = static_cast<std::int16_t>(x >> 15);
        // s is 0 or -1, so a negative x is lowered by one and inverted: -5 becomes -6, then 5.
        return static_cast<std::int16_t>(static_cast<std::uint16_t>(x + s) ^ static_cast<std::uint16_t>(s));
    };
    for (std::int32_t i = 0; i < frames; ++i) {
        std::int16_t left, right;
        std::memcpy(&left, bytes + 4 * i, 2);
        std::memcpy(&right, bytes + 4 * i + 2, 2);
        leftSamples_[i] = left;
        rightSamples_[i] = right;
        if (absolute(left) > peakLeft) peakLeft = absolute(left);
        if (absolute(right) > peakRight) peakRight = absolute(right);
    }
    peakLeft_ = peakLeft;
    peakRight_ = peakRight;
}

void TdeAudioControlSource::DataChanged() {
    subject_->Notify(subject_, convertor_->OutputData(), convertor_->OutputSize());
    if (OnDataChanged) OnDataChanged(this);
}

void TdeAudioControlSource::ObserverError(IdeAudioSubject* sender, IdeAudioObserver* observer, Exception& e,
                                          bool& raiseException) {
    // Without a handler raiseException keeps the value the subject gave it.
    if (OnObserverError) OnObserverError(sender, observer, e, raiseException);
}
