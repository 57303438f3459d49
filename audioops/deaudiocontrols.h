// The sound-card input library's level-meter source: it observes a wave
// input (or any audio subject), converts every buffer to 16-bit stereo PCM
// at 48000 Hz and keeps the samples and the peak of each channel for the
// meters that read them in OnDataChanged.
#pragma once

#include <cstdint>
#include <memory>

#include "audioops/deacm.h"

class TdeAudioControlSource : public TComponent {
    AE_CLASS(TdeAudioControlSource, TComponent)
public:
    explicit TdeAudioControlSource(TComponent* owner);

    // Answers IdeAudioObserver with its inner observer and IdeAudioSubject
    // with its inner subject (which pushes the converted buffers).
    bool GetInterface(const TGUID& iid, void*& obj) override;

    // The component observed (see TdeAudioObserver::SetAudioSource).
    TComponent* AudioSource() const { return observer_->AudioSource(); }
    void SetAudioSource(TComponent* value) { observer_->SetAudioSource(value); }
    TdeAudioConvertor* Convertor() const { return convertor_; }

    // Of the last buffer, valid inside OnDataChanged: the largest absolute
    // sample of each channel (0..32767), the frames, and the samples of each
    // channel (room for the largest frame count seen so far).
    std::int16_t PeakLeft() const { return peakLeft_; }
    std::int16_t PeakRight() const { return peakRight_; }
    std::int32_t FrameCount() const { return frameCount_; }
    const std::int16_t* LeftSamples() const { return leftSamples_.get(); }
    const std::int16_t* RightSamples() const { return rightSamples_.get(); }
    // The frames the sample arrays have room for.
    std::int32_t SampleCapacity() const { return capacity_; }

    // Takes size bytes of 16-bit stereo frames apart into the sample arrays
    // and measures the peaks. The absolute value is taken in 16 bits, so a
    // sample of -32768 does not raise a peak.
    void MeasurePeakLevels(const void* data, std::int32_t size);

    TNotifyEvent OnDataChanged;
    TObserverErrorEvent OnObserverError;

protected:
    // Pushes the converted buffer to the observers, then OnDataChanged.
    virtual void DataChanged();
    virtual void ObserverError(IdeAudioSubject* sender, IdeAudioObserver* observer, Exception& e,
                               bool& raiseException);

private:
    void AudioReceived(IdeAudioSubject* subject, const void* data, std::int32_t size);

    std::unique_ptr<std::int16_t[]> leftSamples_, rightSamples_;
    TdeAudioObserver* observer_;
    std::int16_t peakLeft_ = 0, peakRight_ = 0;
    std::int32_t frameCount_ = 0;
    TdeAudioSubject* subject_;
    TdeAudioConvertor* convertor_;
    std::int32_t capacity_ = 0;
};
