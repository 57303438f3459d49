#include "engine/document/audiodecoder.h"

#include <algorithm>
#include <array>
#include <cerrno>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <limits>
#include <new>
#include <string>
#include <utility>

#include "engine/document/audioencoders.h"
#include "engine/document/cdtrackreader.h"
#include "engine/document/formatconverter.h"
#include "engine/document/oggvorbis.h"
#include "engine/document/rawformats.h"

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavformat/avformat.h>
#include <libavutil/channel_layout.h>
#include <libavutil/log.h>
#include <libavutil/mem.h>
#include <libavutil/samplefmt.h>
}

namespace {

constexpr int kIoBufferSize = 1 << 16;
constexpr int kMaxProbeSize = 1 << 20;
// A probe score below this is a guess from a few bytes that happen to look
// like a frame header, not a recognised format (random data scores 1).
constexpr int kMinProbeScore = AVPROBE_SCORE_EXTENSION / 2;
// Consecutive packets that fail to decode before the audio counts as broken.
constexpr int kMaxBadPackets = 1000;
// A file named like a header-less format opens as something else only when
// its content is recognised beyond doubt.
constexpr int kHeaderlessOverrideScore = AVPROBE_SCORE_MAX / 2;
// More channels than any real file has: the file is damaged.
constexpr int kMaxFileChannels = 64;
// Bounds of the priming and length a WMA file of ours names; other values
// are not ours and are ignored.
constexpr std::int64_t kMaxWmaDelay = 1 << 16;
constexpr std::int64_t kMaxWmaLength = std::int64_t{1} << 40;

// A count written as decimal digits only, at most `limit`; -1 otherwise.
std::int64_t CountAttribute(const AVDictionary* metadata, const char* key, std::int64_t limit) {
    const AVDictionaryEntry* e = av_dict_get(metadata, key, nullptr, AV_DICT_MATCH_CASE);
    if (!e || !e->value || !*e->value) return -1;
    std::int64_t value = 0;
    for (const char* c = e->value; *c; ++c) {
        if (*c < '0' || *c > '9') return -1;
        value = value * 10 + (*c - '0');
        if (value > limit) return -1;
    }
    return value;
}

// A float or double sample as the document holds it: a value that is not
// finite (a damaged float file) is 0, a double beyond the float range the
// largest float of its sign.
float FiniteSample(double v) {
    if (!std::isfinite(v)) return 0.0f;
    constexpr double kLargest = std::numeric_limits<float>::max();
    return static_cast<float>(std::clamp(v, -kLargest, kLargest));
}

// The weights of a channel in the left and right side of a stereo mix.
std::pair<float, float> StereoWeights(const AVChannelLayout& given, int index) {
    constexpr float kCentre = 0.70710678f;
    // A file that names no positions has the standard ones of its count.
    AVChannelLayout layout{};
    if (given.order == AV_CHANNEL_ORDER_UNSPEC)
        av_channel_layout_default(&layout, given.nb_channels);
    else
        av_channel_layout_copy(&layout, &given);
    const AVChannel channel = av_channel_layout_channel_from_index(&layout, static_cast<unsigned>(index));
    const bool known = layout.order == AV_CHANNEL_ORDER_NATIVE || layout.order == AV_CHANNEL_ORDER_CUSTOM;
    av_channel_layout_uninit(&layout);
    if (known && channel != AV_CHAN_NONE) {
        switch (channel) {
        case AV_CHAN_FRONT_LEFT: case AV_CHAN_BACK_LEFT: case AV_CHAN_SIDE_LEFT:
        case AV_CHAN_FRONT_LEFT_OF_CENTER: case AV_CHAN_TOP_FRONT_LEFT: case AV_CHAN_TOP_BACK_LEFT:
        case AV_CHAN_WIDE_LEFT: case AV_CHAN_SURROUND_DIRECT_LEFT: case AV_CHAN_STEREO_LEFT:
        case AV_CHAN_TOP_SIDE_LEFT: case AV_CHAN_BOTTOM_FRONT_LEFT:
            return {1.0f, 0.0f};
        case AV_CHAN_FRONT_RIGHT: case AV_CHAN_BACK_RIGHT: case AV_CHAN_SIDE_RIGHT:
        case AV_CHAN_FRONT_RIGHT_OF_CENTER: case AV_CHAN_TOP_FRONT_RIGHT: case AV_CHAN_TOP_BACK_RIGHT:
        case AV_CHAN_WIDE_RIGHT: case AV_CHAN_SURROUND_DIRECT_RIGHT: case AV_CHAN_STEREO_RIGHT:
        case AV_CHAN_TOP_SIDE_RIGHT: case AV_CHAN_BOTTOM_FRONT_RIGHT:
            return {0.0f, 1.0f};
        case AV_CHAN_LOW_FREQUENCY: case AV_CHAN_LOW_FREQUENCY_2:
            return {0.0f, 0.0f};
        default:
            return {kCentre, kCentre};
        }
    }
    // Positions unknown: alternate sides.
    return index % 2 == 0 ? std::pair<float, float>{1.0f, 0.0f} : std::pair<float, float>{0.0f, 1.0f};
}

// 16-bit samples of one or two channels (PCM, Musepack, ADPCM: the most
// common decoder output), interleaved in one pass: packed ones as they stand,
// planar stereo in runs of eight, which the compiler turns into vector
// instructions, then the rest one by one. Scaling by 2^-15 gives exactly what
// dividing by 32768 gives.
void S16ToFloats(const AVFrame& frame, bool planar, int values, float* __restrict dst) {
    constexpr float kScale = 1.0f / 32768.0f;
    constexpr int kRun = 8;
    if (!planar || values == frame.nb_samples) {
        PcmS16ToFloats(reinterpret_cast<const std::int16_t*>(frame.extended_data[0]), static_cast<std::size_t>(values),
                       dst);
        return;
    }
    const auto* __restrict left = reinterpret_cast<const std::int16_t*>(frame.extended_data[0]);
    const auto* __restrict right = reinterpret_cast<const std::int16_t*>(frame.extended_data[1]);
    const int n = frame.nb_samples;
    int i = 0;
    for (; i + kRun <= n; i += kRun)
        for (int k = 0; k < kRun; ++k) {
            dst[2 * (i + k)] = left[i + k] * kScale;
            dst[2 * (i + k) + 1] = right[i + k] * kScale;
        }
    for (; i < n; ++i) {
        dst[2 * i] = left[i] * kScale;
        dst[2 * i + 1] = right[i] * kScale;
    }
}

// Packed float samples (or those of one channel) as FiniteSample gives them:
// a finite value as it stands (a float never lies beyond the float range),
// an infinity or NaN as 0. Told by the exponent's bits alone, so that the
// compiler turns the loop into vector instructions.
void FloatsToFinite(const float* __restrict samples, std::size_t count, float* __restrict out) {
    constexpr std::uint32_t kExponent = 0x7F800000u;
    for (std::size_t i = 0; i < count; ++i) {
        std::uint32_t bits;
        std::memcpy(&bits, samples + i, sizeof bits);
        out[i] = (bits & kExponent) == kExponent ? 0.0f : samples[i];
    }
}

using Metadata = std::vector<std::pair<std::string, std::string>>;

Metadata Collect(const AVDictionary* dict) {
    Metadata metadata;
    const AVDictionaryEntry* e = nullptr;
    while ((e = av_dict_get(dict, "", e, AV_DICT_IGNORE_SUFFIX))) metadata.emplace_back(e->key, e->value);
    return metadata;
}

std::wstring FfmpegError(int code) {
    char text[AV_ERROR_MAX_STRING_SIZE] = {};
    av_strerror(code, text, sizeof text);
    return UTF8Decode(text);
}

// Why FFmpeg could not read a file. A file that asks for more memory than
// FFmpeg may allocate (kFfmpegMaxAlloc) is damaged like any other.
std::wstring Damaged(int code) {
    return L"the file is damaged (" + FfmpegError(code == AVERROR(ENOMEM) ? AVERROR_INVALIDDATA : code) + L")";
}

}  // namespace

void PcmS16ToFloats(const std::int16_t* __restrict samples, std::size_t count, float* __restrict out) {
    // Runs of eight, which the compiler turns into vector instructions, then
    // the rest one by one. Scaling by 2^-15 gives exactly what dividing by
    // 32768 gives.
    constexpr float kScale = 1.0f / 32768.0f;
    constexpr std::size_t kRun = 8;
    std::size_t i = 0;
    for (; i + kRun <= count; i += kRun)
        for (std::size_t k = 0; k < kRun; ++k) out[i + k] = samples[i + k] * kScale;
    for (; i < count; ++i) out[i] = samples[i] * kScale;
}

EAudioError CannotOpen(const std::wstring& path, const std::wstring& reason) {
    return EAudioError(L"cannot open \"%s\": %s", {path, reason});
}

void StartFfmpeg() {
    static const bool started = [] {
        av_log_set_level(AV_LOG_QUIET);
        av_max_alloc(kFfmpegMaxAlloc);
        return true;
    }();
    (void)started;
}

struct AudioFileDecoder::Impl {
    std::wstring path;
    std::FILE* file = nullptr;
    std::int64_t size = 0;
    std::int64_t consumed = 0;
    bool ioFailed = false;
    AVIOContext* pb = nullptr;
    AVFormatContext* format = nullptr;
    AVCodecContext* codec = nullptr;
    AVPacket* packet = nullptr;
    AVFrame* frame = nullptr;
    int stream = -1;
    // A track of an audio CD, read from its drive instead of through FFmpeg.
    std::unique_ptr<CdTrackReader> cd;
    int channels = 0;
    int fileChannels = 0;
    int sampleRate = 0;
    const HeaderlessFormat* raw = nullptr;         // the format the name's extension names
    const HeaderlessFormat* headerless = nullptr;  // raw, when the content is no known format
    std::vector<std::uint8_t> head;                // the file's first bytes (ReadEnds)
    std::array<std::uint8_t, 128> tail{};          // its last 128 bytes, when hasTail
    bool hasTail = false;
    // The tags of the file's header and of each stream as they were when
    // the file opened: the later streams of a chained Ogg file bring their
    // own, which replace FFmpeg's as they are read.
    Metadata fileTags;
    std::vector<Metadata> streamTags;
    std::vector<float> unmixed;
    bool formatFixed = false;
    bool demuxerDone = false;
    bool decoderDone = false;
    int badPackets = 0;
    std::int64_t decodedFrames = 0;
    std::vector<float> primed;
    bool hasPrimed = false;
    // The decoded frames of each stream (a chained Ogg file has several)
    // that are the audio: a WMA file of ours names them (audioencoders.h),
    // an Ogg Vorbis file's pages do (oggvorbis.h). Without windows the
    // audio is what the decoder gives.
    std::vector<FrameWindow> windows;
    std::size_t streamIndex = 0;
    std::int64_t streamFrames = 0;  // frames the decoder gave for this stream
    // A stream that changes its format midway (a chained file, an MP3 whose
    // rate changes): each run of frames in another format than the one fixed
    // at the start goes through one converter, so that the resampler keeps
    // its state across the run's frames; it is flushed where the run ends.
    std::unique_ptr<FormatConverter> run;
    int runRate = 0;
    int runChannels = 0;

    ~Impl() {
        av_frame_free(&frame);
        av_packet_free(&packet);
        avcodec_free_context(&codec);
        avformat_close_input(&format);
        if (pb) {
            av_freep(&pb->buffer);
            avio_context_free(&pb);
        }
        if (file) std::fclose(file);
    }

    // FFmpeg's I/O callbacks: they report failures as error codes, never by
    // exceptions.
    static int Read(void* opaque, std::uint8_t* buffer, int size) {
        auto* self = static_cast<Impl*>(opaque);
        const std::size_t n = std::fread(buffer, 1, static_cast<std::size_t>(size), self->file);
        if (n == 0) {
            if (std::ferror(self->file)) {
                self->ioFailed = true;
                return AVERROR(EIO);
            }
            return AVERROR_EOF;
        }
        self->consumed = _ftelli64(self->file);
        return static_cast<int>(n);
    }

    static std::int64_t Seek(void* opaque, std::int64_t offset, int whence) {
        auto* self = static_cast<Impl*>(opaque);
        if (whence & AVSEEK_SIZE) return self->size;
        whence &= ~AVSEEK_FORCE;
        if (whence != SEEK_SET && whence != SEEK_CUR && whence != SEEK_END) return AVERROR(EINVAL);
        if (_fseeki64(self->file, offset, whence) != 0) return AVERROR(EIO);
        return _ftelli64(self->file);
    }

    void Open() {
        StartFfmpeg();
        file = _wfopen(path.c_str(), L"rb");
        if (!file) throw CannotOpen(path, _wcserror(errno));
        if (_fseeki64(file, 0, SEEK_END) != 0 || (size = _ftelli64(file)) < 0 ||
            _fseeki64(file, 0, SEEK_SET) != 0)
            throw CannotOpen(path, L"the file cannot be read");
        if (size == 0) throw CannotOpen(path, L"the file is empty");
        if (OpenCdTrack()) return;
        ReadEnds();

        auto* buffer = static_cast<unsigned char*>(av_malloc(kIoBufferSize));
        if (!buffer) throw std::bad_alloc();
        pb = avio_alloc_context(buffer, kIoBufferSize, 0, this, &Read, nullptr, &Seek);
        if (!pb) {
            av_free(buffer);
            throw std::bad_alloc();
        }

        // Recognise the format by content (no file name is given to the
        // probe); a header-less format by the name's extension.
        const AVInputFormat* input = nullptr;
        const int score = av_probe_input_buffer2(pb, &input, "", nullptr, 0, kMaxProbeSize);
        if (ioFailed) throw CannotOpen(path, L"the file cannot be read");
        AVDictionary* options = nullptr;
        if (score < (raw ? kHeaderlessOverrideScore : kMinProbeScore) || !input) {
            if (!raw) throw CannotOpen(path, L"the format of the file is not recognised");
            input = av_find_input_format(raw->demuxer);
            if (!input) throw CannotOpen(path, L"its audio encoding is not supported");
            headerless = raw;
            av_dict_set_int(&options, "sample_rate", raw->sampleRate, 0);
            if (std::string(raw->demuxer) == "s16le")
                av_dict_set(&options, "ch_layout", raw->channels == 2 ? "stereo" : "mono", 0);
            else
                av_dict_set_int(&options, "code_size", raw->bitsPerSample, 0);
        }

        format = avformat_alloc_context();
        if (!format) {
            av_dict_free(&options);
            throw std::bad_alloc();
        }
        format->pb = pb;
        format->flags |= AVFMT_FLAG_CUSTOM_IO;
        int rc = avformat_open_input(&format, "", input, &options);
        av_dict_free(&options);
        if (rc < 0) {
            format = nullptr;  // freed by avformat_open_input
            throw CannotOpen(path, Damaged(rc));
        }
        fileTags = Collect(format->metadata);
        for (unsigned i = 0; i < format->nb_streams; ++i) streamTags.push_back(Collect(format->streams[i]->metadata));
        if (headerless && format->nb_streams == 1) {
            AVCodecParameters* par = format->streams[0]->codecpar;
            par->codec_id = static_cast<AVCodecID>(headerless->codec);
            if (par->codec_id == AV_CODEC_ID_ADPCM_G726LE && G726PackedHighBitsFirst(headerless->bitsPerSample))
                par->codec_id = AV_CODEC_ID_ADPCM_G726;
            par->bit_rate = static_cast<std::int64_t>(headerless->sampleRate) * headerless->channels *
                            headerless->bitsPerSample;
        }
        rc = avformat_find_stream_info(format, nullptr);
        if (ioFailed) throw CannotOpen(path, L"the file cannot be read");

        const AVCodec* decoder = nullptr;
        stream = av_find_best_stream(format, AVMEDIA_TYPE_AUDIO, -1, -1, &decoder, 0);
        if (stream == AVERROR_DECODER_NOT_FOUND)
            throw CannotOpen(path, L"its audio encoding is not supported");
        if (stream < 0 || !decoder) throw CannotOpen(path, L"the file holds no audio");
        for (unsigned i = 0; i < format->nb_streams; ++i)
            if (static_cast<int>(i) != stream) format->streams[i]->discard = AVDISCARD_ALL;

        codec = avcodec_alloc_context3(decoder);
        if (!codec) throw std::bad_alloc();
        rc = avcodec_parameters_to_context(codec, format->streams[stream]->codecpar);
        ReadWindows();
        if (rc >= 0) {
            codec->thread_count = 1;
            // FFmpeg trims what the container says, where it can; a file
            // with windows is trimmed by them alone (for WMA, the decoder
            // drops the priming of the other encoders of this format: two
            // blocks; a file of ours names its own).
            if (!windows.empty()) codec->flags2 |= AV_CODEC_FLAG2_SKIP_MANUAL;
            rc = avcodec_open2(codec, decoder, nullptr);
        }
        if (rc < 0) throw CannotOpen(path, L"its audio cannot be decoded (" + FfmpegError(rc) + L")");
        packet = av_packet_alloc();
        frame = av_frame_alloc();
        if (!packet || !frame) throw std::bad_alloc();

        // Decode the first frame now: it fixes the format the caller sees, and
        // audio that cannot be decoded at all fails here rather than later.
        hasPrimed = Next(primed);
        if (!formatFixed) {
            const AVCodecParameters* par = format->streams[stream]->codecpar;
            FixFormat(par->ch_layout.nb_channels, par->sample_rate);
        }
    }

    // A file that begins like a ".cda" opens as the CD track it names (or
    // fails as a damaged one); true when it did. FFmpeg does not know the
    // format, so the check comes before its probe.
    bool OpenCdTrack() {
        std::vector<std::uint8_t> bytes(static_cast<std::size_t>(std::min<std::int64_t>(size, CdTrack::TrackFileSize + 1)));
        if (std::fread(bytes.data(), 1, bytes.size(), file) != bytes.size() || _fseeki64(file, 0, SEEK_SET) != 0)
            throw CannotOpen(path, L"the file cannot be read");
        if (!CdTrack::BeginsLikeTrackFile(bytes.data(), bytes.size())) return false;
        std::fclose(file);
        file = nullptr;
        cd = std::make_unique<CdTrackReader>(path, bytes, size);
        FixFormat(CdTrack::Channels, CdTrack::SampleRate);
        return true;
    }

    // Reads what is needed before FFmpeg reads the file: its first three
    // bytes (an ID3v2 tag's mark) and the last 128, where an MP3 file keeps
    // its ID3v1 tag.
    void ReadEnds() {
        raw = HeaderlessFormatFor(path);
        head.resize(static_cast<std::size_t>(std::min<std::int64_t>(size, 3)));
        bool ok = std::fread(head.data(), 1, head.size(), file) == head.size();
        if (ok && size >= static_cast<std::int64_t>(tail.size())) {
            ok = _fseeki64(file, -static_cast<std::int64_t>(tail.size()), SEEK_END) == 0 &&
                 std::fread(tail.data(), 1, tail.size(), file) == tail.size();
            hasTail = ok;
        }
        if (!ok || _fseeki64(file, 0, SEEK_SET) != 0) throw CannotOpen(path, L"the file cannot be read");
    }

    // Whether the file's G.726 codes are packed from the high bits first
    // (G726HighBitsFirst): the decision reads the file from its start, as
    // far as its leading silence and the minute after it go; then the file
    // stands where FFmpeg left it.
    bool G726PackedHighBitsFirst(int bitsPerCode) {
        const std::int64_t at = _ftelli64(file);
        if (at < 0 || _fseeki64(file, 0, SEEK_SET) != 0) throw CannotOpen(path, L"the file cannot be read");
        bool high = false;
        try {
            high = G726HighBitsFirst(
                [this](std::uint8_t* buffer, std::size_t wanted) { return std::fread(buffer, 1, wanted, file); },
                bitsPerCode);
        } catch (const EAudioError& e) {
            throw CannotOpen(path, e.Message());
        }
        if (std::ferror(file) || _fseeki64(file, at, SEEK_SET) != 0)
            throw CannotOpen(path, L"the file cannot be read");
        return high;
    }

    void FixFormat(int frameChannels, int frameRate) {
        if (frameChannels < 1 || frameChannels > kMaxFileChannels)
            throw CannotOpen(path, Format(L"%d channels are not supported", {frameChannels}));
        if (frameRate < 1000 || frameRate > 384000)
            throw CannotOpen(path, Format(L"the sample rate %d Hz is not supported", {frameRate}));
        fileChannels = frameChannels;
        channels = frameChannels > 2 ? 2 : frameChannels;
        sampleRate = frameRate;
        formatFixed = true;
    }

    // Appends the frame's samples as interleaved floats.
    void AppendFrame(std::vector<float>& out) {
        const int ch = frame->ch_layout.nb_channels;
        int n = frame->nb_samples;
        if (!formatFixed) FixFormat(ch, frame->sample_rate);
        std::vector<float> converted;
        std::vector<float>* target = &out;
        if (ch < 1 || ch > kMaxFileChannels || frame->sample_rate < 1000) return;
        const int mixedChannels = ch > 2 ? 2 : ch;
        // Back in the fixed format: what the run before still holds comes first.
        if (mixedChannels == channels && frame->sample_rate == sampleRate) EndRun(out);
        if (ch > 2) {
            unmixed.clear();
            target = &unmixed;
        } else if (ch != channels || frame->sample_rate != sampleRate) {
            // A stream that changes its format midway: bring the frame to the
            // format fixed at the start.
            target = &converted;
        }
        const std::size_t base = target->size();
        target->resize(base + static_cast<std::size_t>(n) * ch);
        float* dst = target->data() + base;
        const auto sampleFormat = static_cast<AVSampleFormat>(frame->format);
        const bool planar = av_sample_fmt_is_planar(sampleFormat);
        const int stride = planar ? 1 : ch;
        if (av_get_packed_sample_fmt(sampleFormat) == AV_SAMPLE_FMT_S16 && ch <= 2)
            S16ToFloats(*frame, planar, n * ch, dst);
        else if (sampleFormat == AV_SAMPLE_FMT_FLT || (sampleFormat == AV_SAMPLE_FMT_FLTP && ch == 1))
            FloatsToFinite(reinterpret_cast<const float*>(frame->extended_data[0]), static_cast<std::size_t>(n) * ch, dst);
        else for (int c = 0; c < ch; ++c) {
            const std::uint8_t* plane = planar ? frame->extended_data[c] : frame->extended_data[0];
            const int first = planar ? 0 : c;
            float* d = dst + c;
            switch (av_get_packed_sample_fmt(sampleFormat)) {
            case AV_SAMPLE_FMT_U8: {
                const auto* s = plane + first;
                for (int i = 0; i < n; ++i) d[i * ch] = (static_cast<int>(s[i * stride]) - 128) / 128.0f;
                break;
            }
            case AV_SAMPLE_FMT_S16: {
                const auto* s = reinterpret_cast<const std::int16_t*>(plane) + first;
                for (int i = 0; i < n; ++i) d[i * ch] = s[i * stride] / 32768.0f;
                break;
            }
            case AV_SAMPLE_FMT_S32: {
                const auto* s = reinterpret_cast<const std::int32_t*>(plane) + first;
                for (int i = 0; i < n; ++i)
                    d[i * ch] = static_cast<float>(s[i * stride] / 2147483648.0);
                break;
            }
            case AV_SAMPLE_FMT_S64: {
                const auto* s = reinterpret_cast<const std::int64_t*>(plane) + first;
                for (int i = 0; i < n; ++i)
                    d[i * ch] = static_cast<float>(s[i * stride] / 9223372036854775808.0);
                break;
            }
            case AV_SAMPLE_FMT_FLT: {
                const auto* s = reinterpret_cast<const float*>(plane) + first;
                for (int i = 0; i < n; ++i) d[i * ch] = FiniteSample(s[i * stride]);
                break;
            }
            case AV_SAMPLE_FMT_DBL: {
                const auto* s = reinterpret_cast<const double*>(plane) + first;
                for (int i = 0; i < n; ++i) d[i * ch] = FiniteSample(s[i * stride]);
                break;
            }
            default:
                throw CannotOpen(path, L"its audio has an unsupported sample format");
            }
        }
        // Only the frames inside the stream's window are its audio.
        const FrameWindow window = streamIndex < windows.size() ? windows[streamIndex] : FrameWindow{};
        const std::int64_t first = streamFrames;
        streamFrames += n;
        const std::int64_t keepFrom = std::clamp<std::int64_t>(window.start - first, 0, n);
        const std::int64_t keepTo = std::clamp<std::int64_t>(window.end - first, keepFrom, n);
        if (keepFrom > 0 || keepTo < n) {
            target->resize(base + static_cast<std::size_t>(keepTo * ch));
            target->erase(target->begin() + static_cast<std::ptrdiff_t>(base),
                          target->begin() + static_cast<std::ptrdiff_t>(base + static_cast<std::size_t>(keepFrom * ch)));
            n = static_cast<int>(keepTo - keepFrom);
            if (n == 0) return;
        }
        if (ch > 2) {
            // Down to stereo, each side scaled by the sum of its weights. The
            // sums run in double: in float, channels near the largest float
            // overflow before the scaling brings them back; the result is
            // brought into the float range as a float sample is.
            std::vector<std::pair<double, double>> weights;
            double sumLeft = 0.0, sumRight = 0.0;
            for (int c = 0; c < ch; ++c) {
                const auto [left, right] = StereoWeights(frame->ch_layout, c);
                weights.emplace_back(left, right);
                sumLeft += left;
                sumRight += right;
            }
            for (auto& w : weights) {
                w.first = sumLeft > 0.0 ? w.first / sumLeft : 0.0;
                w.second = sumRight > 0.0 ? w.second / sumRight : 0.0;
            }
            const bool convert = channels != 2 || frame->sample_rate != sampleRate;
            std::vector<float>& mixed = convert ? converted : out;
            const std::size_t base2 = mixed.size();
            mixed.resize(base2 + static_cast<std::size_t>(n) * 2);
            float* m = mixed.data() + base2;
            const float* u = unmixed.data();
            for (int i = 0; i < n; ++i, u += ch, m += 2) {
                double l = 0.0, r = 0.0;
                for (int c = 0; c < ch; ++c) {
                    l += u[c] * weights[static_cast<std::size_t>(c)].first;
                    r += u[c] * weights[static_cast<std::size_t>(c)].second;
                }
                m[0] = FiniteSample(l);
                m[1] = FiniteSample(r);
            }
            target = convert ? &converted : &out;
        }
        if (target == &converted) {
            if (!run || runRate != frame->sample_rate || runChannels != mixedChannels) {
                EndRun(out);
                run = std::make_unique<FormatConverter>(frame->sample_rate, mixedChannels, sampleRate, channels);
                runRate = frame->sample_rate;
                runChannels = mixedChannels;
            }
            SampleArray part;
            run->Convert(converted.data(), n, part);
            out.insert(out.end(), part.begin(), part.end());
        }
        decodedFrames += n;
    }

    // Appends what the converter of the run still holds and ends the run.
    void EndRun(std::vector<float>& out) {
        if (!run) return;
        SampleArray rest;
        run->Flush(rest);
        out.insert(out.end(), rest.begin(), rest.end());
        run.reset();
    }

    // Receives every frame the decoder has ready; true when out grew.
    bool Receive(std::vector<float>& out) {
        bool any = false;
        for (;;) {
            const int rc = avcodec_receive_frame(codec, frame);
            if (rc == AVERROR(EAGAIN)) return any;
            if (rc == AVERROR_EOF) {
                decoderDone = true;
                return any;
            }
            if (rc < 0) {
                ++badPackets;
                return any;
            }
            const std::size_t before = out.size();
            AppendFrame(out);
            av_frame_unref(frame);
            badPackets = 0;
            any = any || out.size() > before;
        }
    }

    // The windows of the file's streams: the priming and length a WMA file
    // of our writer names in its header (files of other writers name
    // neither and read as they decode), and what the pages of an Ogg Vorbis
    // file say.
    void ReadWindows() {
        const std::string container = format->iformat->name;
        const AVCodecID id = format->streams[stream]->codecpar->codec_id;
        if (container == "asf" && (id == AV_CODEC_ID_WMAV1 || id == AV_CODEC_ID_WMAV2)) {
            const std::int64_t delay = CountAttribute(format->metadata, kWmaDelayAttribute, kMaxWmaDelay);
            const std::int64_t length = CountAttribute(format->metadata, kWmaLengthAttribute, kMaxWmaLength);
            if (delay >= 0 && length >= 0) windows = {FrameWindow{delay, delay + length}};
        } else if (container == "ogg" && id == AV_CODEC_ID_VORBIS) {
            // Read from the start, then FFmpeg reads on where it was.
            const std::int64_t at = _ftelli64(file);
            if (at < 0 || _fseeki64(file, 0, SEEK_SET) != 0) throw CannotOpen(path, L"the file cannot be read");
            windows = OggVorbisWindows(file);
            if (std::ferror(file) || _fseeki64(file, at, SEEK_SET) != 0)
                throw CannotOpen(path, L"the file cannot be read");
        }
    }

    // Whether packet is the identification header of a Vorbis stream chained
    // after the one decoded so far. The decoder then starts afresh, as at the
    // start of a file: it would otherwise lap the new stream's first block
    // over the last one of the stream before, a click of extra frames.
    bool StartsChainedStream(const AVPacket& p) const {
        return codec->codec_id == AV_CODEC_ID_VORBIS && streamFrames > 0 && p.size > 7 && p.data[0] == 1 &&
               std::memcmp(p.data + 1, "vorbis", 6) == 0;
    }

    // Decodes until at least one frame was appended; false at the end.
    bool Next(std::vector<float>& out) {
        while (!decoderDone) {
            if (Receive(out)) return true;
            if (decoderDone) break;
            if (badPackets > kMaxBadPackets)
                throw CannotOpen(path, L"its audio data is damaged beyond decoding");
            if (demuxerDone) {
                avcodec_send_packet(codec, nullptr);
                if (!Receive(out) && !decoderDone) decoderDone = true;
                continue;
            }
            const int rc = av_read_frame(format, packet);
            if (ioFailed) throw CannotOpen(path, L"the file cannot be read");
            if (rc == AVERROR(EAGAIN)) continue;
            // A packet larger than FFmpeg may allocate: the file is damaged,
            // and ending the audio there would pass for all of it.
            if (rc == AVERROR(ENOMEM)) throw CannotOpen(path, Damaged(rc));
            if (rc < 0) {
                // The end of the file, or data the demuxer cannot follow:
                // what was decoded so far is the audio.
                demuxerDone = true;
                avcodec_send_packet(codec, nullptr);
                continue;
            }
            if (packet->stream_index == stream) {
                if (StartsChainedStream(*packet)) {
                    avcodec_flush_buffers(codec);
                    ++streamIndex;
                    streamFrames = 0;
                }
                const int sent = avcodec_send_packet(codec, packet);
                if (sent < 0 && sent != AVERROR(EAGAIN)) ++badPackets;
            }
            av_packet_unref(packet);
        }
        if (decodedFrames == 0 && badPackets > 0)
            throw CannotOpen(path, L"its audio data is damaged beyond decoding");
        // The last run's converter still holds the end of the audio.
        const std::size_t before = out.size();
        EndRun(out);
        return out.size() > before;
    }
};

AudioFileDecoder::AudioFileDecoder(const std::wstring& path) : impl_(std::make_unique<Impl>()) {
    impl_->path = path;
    impl_->Open();
}

AudioFileDecoder::~AudioFileDecoder() = default;

int AudioFileDecoder::channels() const { return impl_->channels; }
int AudioFileDecoder::fileChannels() const { return impl_->fileChannels; }

AudioTags AudioFileDecoder::tags() const {
    if (impl_->cd) return {};
    Metadata metadata = impl_->fileTags;
    const auto stream = static_cast<std::size_t>(impl_->stream);
    const Metadata own =
        stream < impl_->streamTags.size() ? impl_->streamTags[stream] : Collect(impl_->format->streams[stream]->metadata);
    metadata.insert(metadata.end(), own.begin(), own.end());
    AudioTags tags = TagsFromMetadata(metadata);
    if (containerName() == "mp3" && impl_->hasTail) {
        // FFmpeg reads the ID3v1 tag only when the file has no ID3v2 tag,
        // files an ID3v2 comment frame that has a description under that
        // description (not as the comment) and skips encrypted frames: fields
        // it leaves empty come from the ID3v1 tag. Without an ID3v2 tag the
        // ID3v1 tag is the only source, and all of it is read in the ANSI
        // code page, as the programs that wrote it did.
        const AudioTags v1 = TagsFromId3v1(impl_->tail.data(), impl_->tail.size());
        const bool hasId3v2 = impl_->head.size() >= 3 && std::memcmp(impl_->head.data(), "ID3", 3) == 0;
        FillFromId3v1(tags, v1, !hasId3v2);
    }
    return tags;
}

std::string AudioFileDecoder::containerName() const { return impl_->cd ? "cda" : impl_->format->iformat->name; }
int AudioFileDecoder::sampleRate() const { return impl_->sampleRate; }

std::int64_t AudioFileDecoder::bitRate() const {
    if (impl_->cd) return std::int64_t{CdTrack::SampleRate} * CdTrack::Channels * 16;
    // The stream's own rate (its header's); the container's average of size
    // and duration only when the stream names none.
    const std::int64_t own = impl_->format->streams[impl_->stream]->codecpar->bit_rate;
    return own > 0 ? own : impl_->format->bit_rate;
}

std::int64_t AudioFileDecoder::estimatedFrames() const {
    if (impl_->cd) return impl_->cd->frames();
    if (!impl_->windows.empty()) {
        std::int64_t frames = 0;
        for (const FrameWindow& w : impl_->windows) {
            if (w.end == FrameWindow{}.end) {
                frames = -1;
                break;
            }
            frames += w.end - w.start;
        }
        if (frames >= 0) return frames;
    }
    if (const HeaderlessFormat* raw = impl_->headerless)
        return impl_->size * 8 / (raw->bitsPerSample * raw->channels);
    const AVStream* s = impl_->format->streams[impl_->stream];
    if (s->duration > 0)
        return av_rescale_q(s->duration, s->time_base, AVRational{1, impl_->sampleRate});
    if (impl_->format->duration > 0)
        return av_rescale(impl_->format->duration, impl_->sampleRate, AV_TIME_BASE);
    return 0;
}

double AudioFileDecoder::progress() const {
    if (impl_->cd) return impl_->cd->progress();
    if (impl_->size <= 0) return 1.0;
    const double share = static_cast<double>(impl_->consumed) / static_cast<double>(impl_->size);
    return share > 1.0 ? 1.0 : share;
}

std::wstring AudioFileDecoder::description() const {
    if (impl_->cd)
        return Format(L"CD Audio 16 bit, %d Hz, %s", {impl_->sampleRate, ChannelText(impl_->fileChannels)});
    const AVCodecParameters* par = impl_->format->streams[impl_->stream]->codecpar;
    const int rate = impl_->sampleRate;
    const int kbps = static_cast<int>((bitRate() + 500) / 1000);
    std::wstring kind;
    if (impl_->headerless) kind = impl_->headerless->description;
    else switch (par->codec_id) {
    case AV_CODEC_ID_PCM_U8:
    case AV_CODEC_ID_PCM_S8:
    case AV_CODEC_ID_PCM_S16LE:
    case AV_CODEC_ID_PCM_S16BE:
    case AV_CODEC_ID_PCM_S24LE:
    case AV_CODEC_ID_PCM_S24BE:
    case AV_CODEC_ID_PCM_S32LE:
    case AV_CODEC_ID_PCM_S32BE:
        kind = Format(L"PCM %d bit", {av_get_bits_per_sample(par->codec_id)});
        break;
    case AV_CODEC_ID_PCM_F32LE:
    case AV_CODEC_ID_PCM_F32BE:
    case AV_CODEC_ID_PCM_F64LE:
    case AV_CODEC_ID_PCM_F64BE:
        kind = Format(L"PCM %d bit float", {av_get_bits_per_sample(par->codec_id)});
        break;
    case AV_CODEC_ID_PCM_ALAW: kind = L"A-law 8 bit"; break;
    case AV_CODEC_ID_PCM_MULAW: kind = L"mu-law 8 bit"; break;
    case AV_CODEC_ID_ADPCM_MS: kind = L"Microsoft ADPCM 4 bit"; break;
    case AV_CODEC_ID_ADPCM_IMA_WAV: kind = L"IMA ADPCM 4 bit"; break;
    case AV_CODEC_ID_MP1:
    case AV_CODEC_ID_MP2:
    case AV_CODEC_ID_MP3: {
        const wchar_t* version = rate >= 32000 ? L"1" : rate >= 16000 ? L"2" : L"2.5";
        const int layer = par->codec_id == AV_CODEC_ID_MP1 ? 1 : par->codec_id == AV_CODEC_ID_MP2 ? 2 : 3;
        kind = Format(L"MPEG %s Layer %d, %d kbps", {version, layer, kbps});
        break;
    }
    case AV_CODEC_ID_VORBIS: kind = Format(L"Ogg Vorbis, %d kbps", {kbps}); break;
    default: {
        const AVCodecDescriptor* d = avcodec_descriptor_get(par->codec_id);
        kind = d ? UTF8Decode(d->long_name ? d->long_name : d->name) : L"Unknown";
        if (kbps > 0) kind += Format(L", %d kbps", {kbps});
    }
    }
    return Format(L"%s, %d Hz, %s", {kind, rate, ChannelText(impl_->fileChannels)});
}

bool AudioFileDecoder::Decode(std::vector<float>& out) {
    if (impl_->cd) return impl_->cd->Read(out);
    if (impl_->hasPrimed) {
        impl_->hasPrimed = false;
        out.insert(out.end(), impl_->primed.begin(), impl_->primed.end());
        impl_->primed = std::vector<float>();
        return true;
    }
    return impl_->Next(out);
}

DecodedAudio DecodeAudioFile(const std::wstring& path,
                             const std::function<void(double)>& progress) {
    try {
        AudioFileDecoder decoder(path);
        RopeBuilder builder(decoder.channels(), decoder.estimatedFrames());
        std::vector<float> piece;
        while (decoder.Decode(piece)) {
            builder.Append(piece.data(), static_cast<std::int64_t>(piece.size()) / decoder.channels());
            piece.clear();
            if (progress) progress(decoder.progress());
        }
        DecodedAudio result;
        result.channels = decoder.channels();
        result.sampleRate = decoder.sampleRate();
        result.bitRate = decoder.bitRate();
        result.description = decoder.description();
        result.tags = decoder.tags();
        result.samples = builder.Finish();
        return result;
    } catch (const std::bad_alloc&) {
        throw CannotOpen(path, L"not enough memory");
    }
}
