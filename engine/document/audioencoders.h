// Writers of the four output formats: WAV (our own), MP3 (LAME's own
// interface), Ogg Vorbis (libvorbis, libogg) and WMA (FFmpeg's WMA v2
// encoder and ASF muxer). Each takes interleaved floats
// in the format it reports (sampleRate(), channels()), which the caller
// produces with a FormatConverter; the settings are clamped to what the
// encoder accepts when the writer is made, never refused (the clamping rules
// are written in engine/audioeditor2.h beside IAudioEditor2FileFormat).
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "engine/document/pendingfile.h"
#include "engine/document/tags.h"

// Settings of the MP3 encoder object (IAudioEditor2LameEnc,
// IAudioFile2LameEnc).
struct Mp3EncoderSettings {
    int preset = 0;  // 0 none, 1..11
    int channels = 2;
    int stereoMode = 2;  // 1 stereo, 2 joint stereo, 4 dual channels
    int vbrMaxKbps = 320;
    int vbrMinKbps = 32;
    int vbrMode = 0;     // 0 by quality, 4 average bit rate
    int vbrQuality = 5;  // 0 lowest .. 9 highest
    int abrKbps = 128;
    bool writeXing = true;
    bool crc = false;
};

// The MP3 settings object of the editor and of the file writer: Interface is
// IAudioEditor2LameEnc or IAudioFile2LameEnc, whose setters are the same;
// each setter only stores its value (the clamping happens when a file is
// written).
template <class Interface>
class TLameEncSettings : public Interface {
public:
    void SetPreset(int Preset) override { settings_.preset = Preset; }
    void SetChannels(int Channels) override { settings_.channels = Channels; }
    void SetStereoMode(int Mode) override { settings_.stereoMode = Mode; }
    void SetVbrMaxBitRate(int KBitRate) override { settings_.vbrMaxKbps = KBitRate; }
    void SetVbrMinBitRate(int KBitRate) override { settings_.vbrMinKbps = KBitRate; }
    void SetVbrMode(int Mode) override { settings_.vbrMode = Mode; }
    void SetVbrQuality(int Quality) override { settings_.vbrQuality = Quality; }
    void SetAbrBitRate(int KBitRate) override { settings_.abrKbps = KBitRate; }
    void SetWriteXingHeader(bool Write) override { settings_.writeXing = Write; }
    void SetCrcChecksum(bool Checksum) override { settings_.crc = Checksum; }

    const Mp3EncoderSettings& settings() const { return settings_; }

private:
    Mp3EncoderSettings settings_;
};

// 0 in a rate or channel count means "the document's".
struct WavOutputFormat {
    int sampleRate = 0, channels = 0, bits = 16;
};

struct Mp3OutputFormat {
    bool constant = true;  // SetMp3CbrFormat; else the encoder object
    int sampleRate = 0, kbps = 128, channels = 0;
    Mp3EncoderSettings encoder;
};

struct OggOutputFormat {
    int sampleRate = 0, channels = 0, kbps = 0, minKbps = 0, maxKbps = 0, quality = 500;
};

class AudioEncoder {
public:
    virtual ~AudioEncoder() = default;
    // The format Write takes.
    int sampleRate() const { return sampleRate_; }
    int channels() const { return channels_; }
    // Appends count frames. Every writer stores full scale at most (integer
    // PCM, and the lossy encoders, some of which stop the process on values
    // far beyond it): a value that is not a number or infinite is written as
    // 0, one beyond full scale as full scale.
    void Write(const float* frames, std::int64_t count);
    // Writes what the encoder still holds and completes the file's headers.
    // After a Write that failed, the file ends with the last block written
    // whole (where the format allows).
    virtual void Finish() = 0;
    // Makes the file as written so far complete as far as the format allows
    // without ending it (WAV: its header names the audio written), so that it
    // survives the program ending abnormally. The other formats do nothing.
    virtual void Checkpoint() {}

protected:
    // Appends count frames, each value finite and within -1..1.
    virtual void Encode(const float* frames, std::int64_t count) = 0;

    int sampleRate_ = 0;
    int channels_ = 0;

private:
    std::vector<float> clean_;
};

// sourceRate and sourceChannels (the audio's own format) fill the settings'
// zeros. Tags, when given, are written in each format's own way
// (engine/document/tags.h).
std::unique_ptr<AudioEncoder> CreateWavEncoder(PendingFile& file, const WavOutputFormat& format,
                                               int sourceRate, int sourceChannels,
                                               const AudioTags* tags = nullptr);
std::unique_ptr<AudioEncoder> CreateMp3Encoder(PendingFile& file, const Mp3OutputFormat& format,
                                               int sourceRate, int sourceChannels,
                                               const AudioTags* tags = nullptr);
std::unique_ptr<AudioEncoder> CreateOggEncoder(PendingFile& file, const OggOutputFormat& format,
                                               int sourceRate, int sourceChannels,
                                               const AudioTags* tags = nullptr);
// A WMA profile of IAudioEditor2FileFormat::SetWmaProfile (any other number
// is taken as 10): its rate and channels, at its bit rate, or at 24 kbit/s,
// the encoder's lowest, where the profile names less (36: 8 kbit/s).
std::unique_ptr<AudioEncoder> CreateWmaEncoder(PendingFile& file, int profile,
                                               const AudioTags* tags = nullptr);
// The attributes (text, decimal digits) by which a WMA file of ours names the
// frames of priming before its audio and the number of frames written: a
// decoder gives out the priming first, then the audio, then silence up to
// the end of the last block; the reader keeps only the audio.
inline constexpr const char* kWmaDelayAttribute = "AudioEditor/EncoderDelay";
inline constexpr const char* kWmaLengthAttribute = "AudioEditor/Length";

// The largest WAV file the writer makes is 4 GiB - 1 bytes, the limit of its
// header's 32-bit lengths; a Write that would pass it raises "cannot save
// "path": the audio is too long for a WAV file (4 GB at most)" and writes
// nothing. While an object of this class exists the limit is bytes instead,
// so that a test reaches it without writing gigabytes.
class WavSizeLimitForTests {
public:
    explicit WavSizeLimitForTests(std::uint64_t bytes);
    ~WavSizeLimitForTests();
    WavSizeLimitForTests(const WavSizeLimitForTests&) = delete;
    WavSizeLimitForTests& operator=(const WavSizeLimitForTests&) = delete;
};

// Whether the encoders take these settings unchanged.
bool Mp3SettingsAccepted(int sampleRate, int kbps, int channels);
bool OggSettingsAccepted(int sampleRate, int channels, int kbps, int minKbps, int maxKbps);
