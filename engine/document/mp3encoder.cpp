// MP3 writer over LAME's own interface.
#include <algorithm>
#include <array>
#include <cstdlib>
#include <vector>

#include <lame/lame.h>

#include "engine/document/audioencoders.h"
#include "engine/audiotypes.h"

namespace {

// Ascending order matters in these three tables: Nearest keeps the earlier entry on a tie, which
// is thus the lower one.
constexpr std::array<int, 9> kRates = {8000, 11025, 12000, 16000, 22050, 24000, 32000, 44100, 48000};
constexpr std::array<int, 14> kMpeg1KBitRates = {32, 40, 48, 56, 64, 80, 96, 112, 128, 160, 192, 224, 256, 320};
constexpr std::array<int, 14> kMpeg2KBitRates = {8, 16, 24, 32, 40, 48, 56, 64, 80, 96, 112, 128, 144, 160};

// The strict comparison lets the first of two equally near values win: 28000 lies 4000 from both
// 24000 and 32000 and gives 24000.
template <std::size_t N>
int Nearest(const std::array<int, N>& values, int value) {
    int best = values[0];
    for (int v : values)
        if (std::abs(v - value) < std::abs(best - value)) best = v;
    return best;
}

int NearestRate(int rate) { return Nearest(kRates, rate); }

// MPEG-1 covers rates from 32000 Hz up and has its own bit rates; lower rates use the second
// table. A wish of 320 gives 320 at 44100 Hz but 160 at 22050 Hz.
int NearestKBitRate(int rate, int kbps) {
    return rate >= 32000 ? Nearest(kMpeg1KBitRates, kbps) : Nearest(kMpeg2KBitRates, kbps);
}

// The sample rate is not stored, only the MPEG version that limits it; PresetRate picks the rate
// from the source.
struct Preset {
    int version;  // 1, 2 or 25 (MPEG 2.5)
    int kbps;
    MPEG_mode mode;
};

// The eleven presets of the MP3 setup dialog, in its order.
constexpr std::array<Preset, 11> kPresets = {{
    {25, 16, MONO},
    {25, 24, MONO},
    {2, 32, MONO},
    {2, 96, JOINT_STEREO},
    {1, 64, MONO},
    {1, 112, JOINT_STEREO},
    {1, 128, JOINT_STEREO},
    {1, 160, JOINT_STEREO},
    {1, 192, STEREO},
    {1, 256, STEREO},
    {1, 320, STEREO},
}};

// Keeps the rate nearest to the source's if the preset's MPEG version has it, else takes that
// version's fallback. For version 2, a source of 24000 stays 24000, while 44100 lies above the
// range and becomes 22050.
int PresetRate(int version, int sourceRate) {
    const int low = version == 25 ? 8000 : version == 2 ? 16000 : 32000;
    const int high = version == 25 ? 12000 : version == 2 ? 24000 : 48000;
    const int fallback = version == 25 ? 11025 : version == 2 ? 22050 : 44100;
    const int rate = NearestRate(sourceRate);
    return rate >= low && rate <= high ? rate : fallback;
}

MPEG_mode StereoMode(int mode) {
    // The encoder has no dual-channel mode: dual channels are written as
    // plain stereo.
    return mode == 1 || mode == 4 ? STEREO : JOINT_STEREO;
}

// Writes in the order ID3v2 tag, MP3 frames, ID3v1 tag. Finish comes once after the last Encode,
// because it flushes the encoder and then goes back to fill in the header frame. Frames passed to
// Encode must already have the rate and channel count that Configure settled on, which may differ
// from the source's.
class Mp3Encoder : public AudioEncoder {
public:
    Mp3Encoder(PendingFile& file, const Mp3OutputFormat& format, int sourceRate, int sourceChannels,
               const AudioTags* tags)
        : file_(file) {
        lame_ = lame_init();
        if (!lame_) throw EAudioError(L"cannot save \"%s\": the MP3 encoder cannot start", {file.target()});
        // All settings must be in place before lame_init_params, which checks them and derives the
        // encoder's internal state.
        Configure(format, sourceRate, sourceChannels);
        if (lame_init_params(lame_) < 0)
            throw EAudioError(L"cannot save \"%s\": the MP3 encoder refused its settings", {file.target()});
        if (tags) {
            const auto id3 = Id3v2Tag(*tags);
            file_.Write(id3.data(), id3.size());
            id3v1_ = Id3v1Tag(*tags);
        }
        // The first MP3 frame starts here, after any ID3v2 tag. Finish seeks back to this position
        // to overwrite the header frame.
        dataStart_ = file_.Tell();
    }

    ~Mp3Encoder() override {
        if (lame_) lame_close(lame_);
    }

    void Encode(const float* frames, std::int64_t count) override {
        while (count > 0) {
            const int n = static_cast<int>(std::min<std::int64_t>(count, 8192));
            left_.resize(static_cast<std::size_t>(n));
            right_.resize(static_cast<std::size_t>(n));
            for (int i = 0; i < n; ++i) {
                left_[static_cast<std::size_t>(i)] = frames[i * channels_];
                // With one channel the index is the same as for the left side, so both buffers get
                // the mono sample; with two it is the second channel.
                right_[static_cast<std::size_t>(i)] = frames[i * channels_ + channels_ - 1];
            }
            // LAME's documented worst case for n samples: 1.25 n + 7200 bytes, here 17440 for a
            // full piece of 8192.
            out_.resize(static_cast<std::size_t>(n) * 5 / 4 + 7200);
            const int made = lame_encode_buffer_ieee_float(lame_, left_.data(), right_.data(), n,
                                                           out_.data(), static_cast<int>(out_.size()));
            if (made < 0) throw EAudioError(L"cannot save \"%s\": the MP3 encoder failed", {file_.target()});
            file_.Write(out_.data(), static_cast<std::size_t>(made));
            frames += static_cast<std::size_t>(n) * channels_;
            count -= n;
        }
    }

    void Finish() override {
        // The flush needs up to 7200 bytes for the last frames.
        out_.resize(7200);
        const int made = lame_encode_flush(lame_, out_.data(), static_cast<int>(out_.size()));
        if (made < 0) throw EAudioError(L"cannot save \"%s\": the MP3 encoder failed", {file_.target()});
        file_.Write(out_.data(), static_cast<std::size_t>(made));
        // Taken before seeking back, since the ID3v1 tag must follow the last audio frame.
        const std::int64_t end = file_.Tell();
        if (lame_get_bWriteVbrTag(lame_)) {
            // The header frame reserved at the start now gets the real length
            // and seek table.
            std::vector<unsigned char> tag(2880);
            // LAME returns 0 when there is no such frame, and the size it needs when the buffer is
            // too small; in both cases nothing is written.
            const std::size_t size = lame_get_lametag_frame(lame_, tag.data(), tag.size());
            if (size > 0 && size <= tag.size()) {
                file_.Seek(dataStart_);
                file_.Write(tag.data(), size);
            }
        }
        if (!id3v1_.empty()) {
            file_.Seek(end);
            file_.Write(id3v1_.data(), id3v1_.size());
        }
    }

private:
    // Settles rate, channels and bit rate in one of three ways: a constant format comes first,
    // then a preset, then the free variable-rate settings. Every wish is rounded to a value from
    // the tables, so a wanted 96000 Hz becomes 48000.
    void Configure(const Mp3OutputFormat& format, int sourceRate, int sourceChannels) {
        const Mp3EncoderSettings& e = format.encoder;
        int rate, channels;
        MPEG_mode mode;
        if (format.constant) {
            rate = NearestRate(format.sampleRate > 0 ? format.sampleRate : sourceRate);
            channels = std::clamp(format.channels > 0 ? format.channels : sourceChannels, 1, 2);
            mode = channels == 1 ? MONO : JOINT_STEREO;
            lame_set_VBR(lame_, vbr_off);
            lame_set_brate(lame_, NearestKBitRate(rate, format.kbps));
            lame_set_bWriteVbrTag(lame_, 1);
        } else if (e.preset > 0) {
            // Presets count from 1; a number above 11 takes the last one.
            const Preset& p = kPresets[static_cast<std::size_t>(std::clamp(e.preset, 1, 11) - 1)];
            rate = PresetRate(p.version, sourceRate);
            mode = p.mode;
            // The preset alone decides the channels, so a mono source can become a two-channel
            // file.
            channels = mode == MONO ? 1 : 2;
            lame_set_VBR(lame_, vbr_off);
            lame_set_brate(lame_, NearestKBitRate(rate, p.kbps));
            lame_set_bWriteVbrTag(lame_, 1);
        } else {
            rate = NearestRate(sourceRate);
            channels = std::clamp(e.channels, 1, 2);
            mode = channels == 1 ? MONO : StereoMode(e.stereoMode);
            int minKbps = NearestKBitRate(rate, e.vbrMinKbps);
            const int maxKbps = NearestKBitRate(rate, e.vbrMaxKbps);
            // Reversed bounds are mended by lowering the minimum: at 44100 Hz, 200 and 128 round
            // to 192 and 128, and both end as 128.
            minKbps = std::min(minKbps, maxKbps);
            if (e.vbrMode == 4) {
                lame_set_VBR(lame_, vbr_abr);
                // The average must lie within the bounds: with 64 to 128, a wish of 200 rounds to
                // 192 and is cut to 128.
                lame_set_VBR_mean_bitrate_kbps(lame_, std::clamp(NearestKBitRate(rate, e.abrKbps), minKbps, maxKbps));
            } else {
                lame_set_VBR(lame_, vbr_default);
                // LAME's scale runs the other way, 0 being the best, so a setting of 9 becomes 0.
                lame_set_VBR_q(lame_, 9 - std::clamp(e.vbrQuality, 0, 9));
            }
            lame_set_VBR_min_bitrate_kbps(lame_, minKbps);
            lame_set_VBR_max_bitrate_kbps(lame_, maxKbps);
            lame_set_bWriteVbrTag(lame_, e.writeXing ? 1 : 0);
        }
        lame_set_error_protection(lame_, e.crc && !format.constant && e.preset == 0 ? 1 : 0);
        // Equal input and output rates keep LAME from resampling.
        lame_set_in_samplerate(lame_, rate);
        lame_set_out_samplerate(lame_, rate);
        lame_set_num_channels(lame_, channels);
        lame_set_mode(lame_, mode);
        // This class writes the tags itself, around the audio; LAME must not add its own to the
        // stream.
        lame_set_write_id3tag_automatic(lame_, 0);
        sampleRate_ = rate;
        channels_ = channels;
    }

    // Held by reference, so the file must outlive the encoder.
    PendingFile& file_;
    lame_global_flags* lame_ = nullptr;
    std::int64_t dataStart_ = 0;
    std::vector<float> left_, right_;
    std::vector<unsigned char> out_;
    std::vector<std::uint8_t> id3v1_;
};

}  // namespace

std::unique_ptr<AudioEncoder> CreateMp3Encoder(PendingFile& file, const Mp3OutputFormat& format,
                                               int sourceRate, int sourceChannels, const AudioTags* tags) {
    return std::make_unique<Mp3Encoder>(file, format, sourceRate, sourceChannels, tags);
}

// Accepts only values the encoder would keep unchanged: at 44100 Hz, 128 kbps passes, but 144
// would be rounded to 128 and is refused.
bool Mp3SettingsAccepted(int sampleRate, int kbps, int channels) {
    return std::find(kRates.begin(), kRates.end(), sampleRate) != kRates.end() &&
           NearestKBitRate(sampleRate, kbps) == kbps && channels >= 1 && channels <= 2;
}
