// The speech object: TTextToAudio2 implements ITextToAudio2
// (engine/texttoaudio2.h, where its contract is written) with the program's
// own voices, made by the formant synthesizer linked into the program
// (espeak, GPL-3.0-or-later) from its data folder "espeak-data" beside the
// program. Voices installed in Windows are not used.
//
// Voices
//   One per language and language variant in the data folder, as the
//   synthesizer lists them (not its MBROLA voices, which are not shipped,
//   and not its voice variants such as whisper). Each is named by its name
//   with a capital, underscores as spaces, and its language code:
//   "English (en-gb)", "English-us (en-us)", "German (de)", "Greek (el)".
//   The order: English (en-gb) first (the voice a new object and the
//   dialog's first item speak with), then the others in the order of their
//   language codes; the synthesizer's "default" voice, a second English, is
//   left out. A data folder that is missing or damaged (a file missing,
//   empty, or of another version) gives no voices: the count is 0, and every
//   call that needs a voice raises with the reason.
//
// Format
//   The voices speak at 22050 Hz, mono, 16 bits; the engine's writer
//   converts that to the rate and channels of SetFormat (1000..384000 Hz,
//   1..8 channels; others raise) and the bits of SynthesizeToFile (8, 16,
//   24 or 32; others raise). The text is plain text: "<", ">" and "&" are
//   spoken as characters, never read as markup.
//
// Speaking rate
//   SetRate -10..10 (others are clamped) picks words per minute on a
//   geometric scale around the synthesizer's normal 175: 175 * (450/175)^(r/10)
//   above 0 and 175 * (80/175)^(-r/10) below, so -10 is 80 and 10 is 450,
//   its slowest and fastest. Pauses do not scale with the words, so the
//   duration of a text changes by less than the rate: measured on English
//   sentences, -10 takes 2.1 times as long as 0, and 10 takes 0.39 times.
//
// Volume
//   SetVolume 0..100 (others are clamped) scales the samples linearly: 50 is
//   6 dB below 100, the synthesizer's normal level.
//
// Running
//   The synthesizer keeps process-wide state, so one synthesis runs at a time
//   in the process: a SynthesizeToFile that arrives while one runs (from any
//   object) raises EAudioBusy. A synthesis runs on a worker thread; the
//   calling thread meanwhile handles its messages (timers, repaints, a
//   Cancel button's click) and the calls queued for it by other threads,
//   and raises OnConvertBlock (non-decreasing percents of the text spoken,
//   ending at 100) and OnEndConvert there. Cancel, from an event handler or
//   a message handled meanwhile, stops the synthesis: the call returns
//   without raising, no file is left and no OnEndConvert follows. A handler
//   must not free the object while its SynthesizeToFile runs (close the
//   dialog that owns it instead; it is freed once the call has returned).
//
// Files
//   The WAV goes through the writer's temporary file and takes its name only
//   when complete, replacing an existing file of that name; a failure (an
//   unwritable path, a full disk) raises "cannot save ..." and leaves no new
//   file and the old one as it was.
//
// The data folder's path is handed to the synthesizer in the ANSI code page;
// a folder whose path holds other characters is handed over by its short
// (8.3) path, and where the volume has none, the own voices are left out with
// that reason.
#pragma once

#include <atomic>
#include <memory>
#include <string>
#include <vector>

#include "engine/texttoaudio2.h"
#include "platform/rtl/classes.h"

class TTextToAudio2 : public TComponent, public ITextToAudio2 {
    AE_CLASS(TTextToAudio2, TComponent)
public:
    // The voices come from "espeak-data" in the program's folder.
    explicit TTextToAudio2(TComponent* owner = nullptr);
    // The voices come from "espeak-data" in dataParent (for a program whose
    // data lies elsewhere, and for the tests).
    TTextToAudio2(TComponent* owner, const std::wstring& dataParent);
    ~TTextToAudio2() override;

    int GetVoiceCount() override;
    void SetVoiceIndex(int Index) override;
    std::wstring GetVoiceName() override;
    void SetVoiceName(const std::wstring& Name) override;
    void SetFormat(int SampleRate, int Channels) override;
    void SetRate(int Rate) override;
    void SetVolume(int Volume) override;
    void SetOptionFlag(bool Silent) override { silent_ = Silent; }
    void SynthesizeToFile(const std::wstring& Text, const std::wstring& FileName, int BitsPerSample) override;
    void Cancel() override;

    bool silent() const { return silent_; }
    // True while SynthesizeToFile runs.
    bool Running() const { return running_; }
    // The words per minute a rate of SetRate stands for.
    static int WordsPerMinute(int rate);
    // How much longer a text takes at -10, and at 10, than at 0 (measured on
    // English sentences; see Speaking rate above).
    static constexpr double kSlowestDurationFactor = 2.1;
    static constexpr double kFastestDurationFactor = 0.39;
    // Why there are no voices ("" when there are).
    std::wstring VoicesError();

    struct Voice {
        std::wstring name;        // as GetVoiceName answers it
        std::string identifier;   // the synthesizer's voice file
    };

private:
    // Reads the voices on first use.
    const std::vector<Voice>& Voices();
    // Raises when there are no voices, with the reason.
    void NeedVoices();

    std::wstring dataParent_;
    bool voicesRead_ = false;
    std::vector<Voice> voices_;
    std::wstring voicesError_;
    int voice_ = 0;
    int sampleRate_ = 22050;
    int channels_ = 1;
    int rate_ = 0;
    int volume_ = 100;
    bool silent_ = false;
    bool running_ = false;
    std::shared_ptr<std::atomic<bool>> cancel_;
};
