// WAV writer: integer PCM of 8 (unsigned), 16, 24 or 32 bits. Formats beyond
// 16 bits or 2 channels use the extensible header, as Windows expects.
#include <algorithm>
#include <array>
#include <atomic>
#include <cfloat>
#include <cmath>
#include <utility>
#include <vector>

#include "engine/document/audioencoders.h"
#include "engine/audiotypes.h"

namespace {

class ByteWriter {
public:
    void U16(unsigned v) {
        bytes.push_back(static_cast<std::uint8_t>(v));
        bytes.push_back(static_cast<std::uint8_t>(v >> 8));
    }
    void U32(std::uint32_t v) {
        U16(v & 0xFFFFu);
        U16(v >> 16);
    }
    void Tag(const char* tag) { bytes.insert(bytes.end(), tag, tag + 4); }
    std::vector<std::uint8_t> bytes;
};

constexpr std::uint64_t kMaxRiffBytes = 0xFFFFFFFFu;
std::atomic<std::uint64_t> riffLimit{kMaxRiffBytes};

class WavEncoder : public AudioEncoder {
public:
    WavEncoder(PendingFile& file, int sampleRate, int channels, int bits, std::vector<std::uint8_t> info)
        : file_(file), bits_(bits), info_(std::move(info)) {
        sampleRate_ = sampleRate;
        channels_ = channels;
        extensible_ = bits > 16 || channels > 2;
        WriteHeader(0);
        dataStart_ = file_.Tell();
    }

    void Encode(const float* frames, std::int64_t count) override {
        const std::size_t values = static_cast<std::size_t>(count * channels_);
        const int bytesPer = bits_ / 8;
        if (dataBytes_ + static_cast<std::uint64_t>(values) * bytesPer + dataStart_ + 1 + info_.size() > riffLimit)
            throw EAudioError(L"cannot save \"%s\": the audio is too long for a WAV file (4 GB at most)",
                              {file_.target()});
        buffer_.resize(values * bytesPer);
        std::uint8_t* out = buffer_.data();
        switch (bits_) {
        case 8:
            for (std::size_t i = 0; i < values; ++i)
                *out++ = static_cast<std::uint8_t>(Quantize(frames[i], 128.0, -128, 127) + 128);
            break;
        case 16:
            for (std::size_t i = 0; i < values; ++i) {
                const auto v = static_cast<std::uint32_t>(Quantize(frames[i], 32768.0, -32768, 32767));
                *out++ = static_cast<std::uint8_t>(v);
                *out++ = static_cast<std::uint8_t>(v >> 8);
            }
            break;
        case 24:
            for (std::size_t i = 0; i < values; ++i) {
                const auto v = static_cast<std::uint32_t>(Quantize(frames[i], 8388608.0, -8388608, 8388607));
                *out++ = static_cast<std::uint8_t>(v);
                *out++ = static_cast<std::uint8_t>(v >> 8);
                *out++ = static_cast<std::uint8_t>(v >> 16);
            }
            break;
        default:
            for (std::size_t i = 0; i < values; ++i) {
                const auto v = static_cast<std::uint32_t>(
                    Quantize(frames[i], 2147483648.0, -2147483647LL - 1, 2147483647LL));
                *out++ = static_cast<std::uint8_t>(v);
                *out++ = static_cast<std::uint8_t>(v >> 8);
                *out++ = static_cast<std::uint8_t>(v >> 16);
                *out++ = static_cast<std::uint8_t>(v >> 24);
            }
            break;
        }
        file_.Write(buffer_.data(), buffer_.size());
        dataBytes_ += buffer_.size();
    }

    void Finish() override {
        // After the last whole block: a write that failed may have left part
        // of its block behind, which goes.
        file_.Seek(dataStart_ + static_cast<std::int64_t>(dataBytes_));
        if (dataBytes_ % 2 == 1) {
            const std::uint8_t pad = 0;
            file_.Write(&pad, 1);
        }
        // The tags follow the audio.
        file_.Write(info_.data(), info_.size());
        file_.Truncate();
        file_.Seek(0);
        WriteHeader(static_cast<std::uint32_t>(dataBytes_));
    }

    void Checkpoint() override {
        file_.Seek(0);
        WriteHeader(static_cast<std::uint32_t>(dataBytes_));
        file_.Seek(dataStart_ + static_cast<std::int64_t>(dataBytes_));
        file_.Flush();
    }

private:
    // Scales, rounds to nearest and clips one sample.
    static std::int64_t Quantize(float x, double scale, std::int64_t low, std::int64_t high) {
        // Rounds to the nearest integer, ties to even, as nearbyint does in
        // the default rounding mode, without its library call per value
        // (which took most of the time of writing a long file): adding and
        // subtracting 1.5 * 2^52 leaves no fraction bits. Values too large
        // for it are clamped below anyway; infinities and NaN pass through.
        // Where doubles are computed with more precision than they hold
        // (the x87 unit of 32-bit builds) the trick would keep the fraction,
        // so those builds keep the library call.
#if FLT_EVAL_METHOD == 0
        constexpr double kRound = 6755399441055744.0;
        const double shifted = static_cast<double>(x) * scale + kRound;
        const double v = shifted - kRound;
#else
        const double v = std::nearbyint(static_cast<double>(x) * scale);
#endif
        if (!(v >= static_cast<double>(low))) return low;  // also NaN
        if (v > static_cast<double>(high)) return high;
        return static_cast<std::int64_t>(v);
    }

    void WriteHeader(std::uint32_t dataBytes) {
        const unsigned blockAlign = static_cast<unsigned>(channels_ * bits_ / 8);
        ByteWriter w;
        const std::uint32_t fmtBytes = extensible_ ? 40 : 16;
        w.Tag("RIFF");
        w.U32(static_cast<std::uint32_t>(4 + (8 + fmtBytes) + 8 + dataBytes + (dataBytes & 1u) + info_.size()));
        w.Tag("WAVE");
        w.Tag("fmt ");
        w.U32(fmtBytes);
        w.U16(extensible_ ? 0xFFFEu : 1u);
        w.U16(static_cast<unsigned>(channels_));
        w.U32(static_cast<std::uint32_t>(sampleRate_));
        w.U32(static_cast<std::uint32_t>(sampleRate_) * blockAlign);
        w.U16(blockAlign);
        w.U16(static_cast<unsigned>(bits_));
        if (extensible_) {
            static constexpr std::array<std::uint32_t, 9> masks = {0, 0x4, 0x3, 0x7, 0x33, 0x37, 0x3F, 0x13F, 0x63F};
            w.U16(22);
            w.U16(static_cast<unsigned>(bits_));
            w.U32(masks[static_cast<std::size_t>(channels_)]);
            // The integer PCM sub-format.
            static constexpr std::uint8_t pcm[16] = {0x01, 0x00, 0x00, 0x00, 0x00, 0x00, 0x10, 0x00,
                                                     0x80, 0x00, 0x00, 0xAA, 0x00, 0x38, 0x9B, 0x71};
            w.bytes.insert(w.bytes.end(), pcm, pcm + 16);
        }
        w.Tag("data");
        w.U32(dataBytes);
        file_.Write(w.bytes.data(), w.bytes.size());
    }

    PendingFile& file_;
    int bits_;
    bool extensible_;
    std::int64_t dataStart_ = 0;
    std::uint64_t dataBytes_ = 0;
    std::vector<std::uint8_t> buffer_;
    std::vector<std::uint8_t> info_;
};

}  // namespace

WavSizeLimitForTests::WavSizeLimitForTests(std::uint64_t bytes) { riffLimit = std::min(bytes, kMaxRiffBytes); }
WavSizeLimitForTests::~WavSizeLimitForTests() { riffLimit = kMaxRiffBytes; }

std::unique_ptr<AudioEncoder> CreateWavEncoder(PendingFile& file, const WavOutputFormat& format,
                                               int sourceRate, int sourceChannels, const AudioTags* tags) {
    const int rate = std::clamp(format.sampleRate > 0 ? format.sampleRate : sourceRate, 1000, 384000);
    const int channels = std::clamp(format.channels > 0 ? format.channels : sourceChannels, 1, 8);
    // The nearest of 8, 16, 24 and 32.
    const int bits = format.bits <= 12 ? 8 : format.bits <= 20 ? 16 : format.bits <= 28 ? 24 : 32;
    return std::make_unique<WavEncoder>(file, rate, channels, bits,
                                        tags ? WavInfoChunk(*tags) : std::vector<std::uint8_t>());
}
