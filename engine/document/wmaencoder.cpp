// WMA writer: FFmpeg's WMA version 2 encoder in an ASF container, written
// through our own I/O callbacks into the pending file.
//
// Each packet of the encoder codes the transform of the previous block and
// the current one, so a decoder gives out every block one block late: the
// stream starts with one block of priming, and the last block is whole only
// when a further packet follows (at the end of the stream FFmpeg's decoder
// gives it out from half a transform, faded). ASF has no field for the
// priming (the muxer shifts the first timestamp to zero); decoders of this
// format drop two blocks at the start of every stream instead, as much as
// the format's usual encoders prime, which would cut one block of our
// audio. So the writer puts one block of silence before the audio, which
// makes the start right for any such decoder, and a block of silence after
// it; and it names the frames before the audio and the exact length in two
// attributes of the header (audioencoders.h), by which our reader keeps
// exactly what was written.
#include <algorithm>
#include <array>
#include <cinttypes>
#include <cstdio>
#include <cstring>
#include <new>

#include "engine/document/audiodecoder.h"
#include "engine/document/audioencoders.h"
#include "engine/audiotypes.h"
#include "platform/rtl/scopeguard.h"

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavformat/avformat.h>
#include <libavutil/channel_layout.h>
}

namespace {

struct WmaProfile {
    int number, sampleRate, channels, kbps;
};

// The encoder takes no less than 24 kbit/s: profile 36 (8 kbit/s) is written
// at that rate.
constexpr int kMinKbps = 24;
constexpr std::array<WmaProfile, 7> kProfiles = {{
    {36, 8000, 1, 8},
    {23, 22050, 2, 32},
    {16, 44100, 1, 48},
    {13, 44100, 2, 64},
    {11, 44100, 2, 96},
    {10, 44100, 2, 128},
    {8, 44100, 2, 192},
}};

class WmaEncoder : public AudioEncoder {
public:
    WmaEncoder(PendingFile& file, const WmaProfile& profile, const AudioTags* tags) : file_(file) {
        // A constructor that fails runs no destructor: the guard frees what
        // Start made so far.
        TScopeGuard release([this] { Release(); });
        Start(profile, tags);
        release.Dismiss();
    }

    ~WmaEncoder() override { Release(); }

    void Encode(const float* frames, std::int64_t count) override {
        written_ += count;
        for (std::int64_t i = 0; i < count; ++i) {
            for (int c = 0; c < channels_; ++c)
                pending_[static_cast<std::size_t>(c)].push_back(frames[i * channels_ + c]);
            if (static_cast<int>(pending_[0].size()) == frameSize_) SendFrame();
        }
    }

    void Finish() override {
        // The last block is filled up with silence (the encoder takes whole
        // blocks only), and silent blocks follow until the decoder, one
        // block behind, gives out the last frame written from a whole
        // transform.
        while (!pending_[0].empty() || sent_ < written_ + delay_) {
            for (auto& p : pending_) p.resize(static_cast<std::size_t>(frameSize_), 0.0f);
            SendFrame();
        }
        if (const int rc = avcodec_send_frame(codec_, nullptr); rc < 0) FailToEncode(rc);
        Drain();
        // The header is written again by the trailer, with the length now
        // known (in as many digits as before, so its size stays).
        av_dict_set(&format_->metadata, kWmaLengthAttribute, LengthText(written_).c_str(), 0);
        if (av_write_trailer(format_) < 0) Fail(L"the WMA file cannot be completed");
        avio_flush(pb_);
        Check();
    }

private:
    static constexpr int kBufferSize = 1 << 16;

    void Start(const WmaProfile& profile, const AudioTags* tags) {
        StartFfmpeg();
        sampleRate_ = profile.sampleRate;
        channels_ = profile.channels;
        const AVCodec* encoder = avcodec_find_encoder(AV_CODEC_ID_WMAV2);
        if (!encoder) Fail(L"the WMA encoder is missing");
        codec_ = avcodec_alloc_context3(encoder);
        if (!codec_) throw std::bad_alloc();
        codec_->sample_rate = sampleRate_;
        av_channel_layout_default(&codec_->ch_layout, channels_);
        codec_->sample_fmt = AV_SAMPLE_FMT_FLTP;
        kbps_ = std::max(profile.kbps, kMinKbps);
        codec_->bit_rate = kbps_ * 1000;
        codec_->time_base = AVRational{1, sampleRate_};
        codec_->flags |= AV_CODEC_FLAG_GLOBAL_HEADER;
        if (avcodec_open2(codec_, encoder, nullptr) < 0) Fail(L"the WMA encoder refused its settings");
        frameSize_ = codec_->frame_size > 0 ? codec_->frame_size : 2048;
        // Decoders of this format drop two blocks at the start of a stream,
        // the priming of other encoders; ours primes one, and a block of
        // silence before the audio makes up the rest.
        const int priming = std::max(codec_->initial_padding, 0);
        leadIn_ = std::max(0, 2 * frameSize_ - priming);
        delay_ = priming + leadIn_;

        const AVOutputFormat* asf = av_guess_format("asf", nullptr, nullptr);
        if (!asf || avformat_alloc_output_context2(&format_, asf, nullptr, nullptr) < 0 || !format_)
            Fail(L"the WMA writer cannot start");
        auto* buffer = static_cast<unsigned char*>(av_malloc(kBufferSize));
        if (!buffer) throw std::bad_alloc();
        pb_ = avio_alloc_context(buffer, kBufferSize, 1, this, nullptr, &WriteCallback, &SeekCallback);
        if (!pb_) {
            av_free(buffer);
            throw std::bad_alloc();
        }
        format_->pb = pb_;
        format_->flags |= AVFMT_FLAG_CUSTOM_IO | AVFMT_FLAG_BITEXACT;
        stream_ = avformat_new_stream(format_, nullptr);
        if (!stream_ || avcodec_parameters_from_context(stream_->codecpar, codec_) < 0)
            Fail(L"the WMA writer cannot start");
        stream_->time_base = codec_->time_base;
        if (tags)
            for (const auto& [key, value] : AsfAttributes(*tags))
                av_dict_set(&format_->metadata, key.c_str(), value.c_str(), 0);
        av_dict_set(&format_->metadata, kWmaDelayAttribute, std::to_string(delay_).c_str(), 0);
        av_dict_set(&format_->metadata, kWmaLengthAttribute, LengthText(0).c_str(), 0);
        if (avformat_write_header(format_, nullptr) < 0) {
            Check();
            Fail(L"the WMA header cannot be written");
        }
        frame_ = av_frame_alloc();
        packet_ = av_packet_alloc();
        if (!frame_ || !packet_) throw std::bad_alloc();
        pending_.resize(static_cast<std::size_t>(channels_));
        for (int i = 0; i < leadIn_; ++i) {
            for (auto& p : pending_) p.push_back(0.0f);
            if (static_cast<int>(pending_[0].size()) == frameSize_) SendFrame();
        }
    }

    void Release() {
        av_packet_free(&packet_);
        av_frame_free(&frame_);
        if (format_) avformat_free_context(format_);
        format_ = nullptr;
        if (pb_) {
            av_freep(&pb_->buffer);
            avio_context_free(&pb_);
        }
        avcodec_free_context(&codec_);
    }

    [[noreturn]] void Fail(const std::wstring& reason) {
        throw EAudioError(L"cannot save \"%s\": %s", {file_.target(), reason});
    }

    // The encoder refuses as invalid a block it cannot code within its bit
    // rate; any other failure is named by FFmpeg's text for it.
    [[noreturn]] void FailToEncode(int rc) {
        if (rc == AVERROR(EINVAL) || rc == -1)
            Fail(Format(L"the WMA encoder cannot code this audio at %d kbit/s", {kbps_}));
        char text[AV_ERROR_MAX_STRING_SIZE] = {};
        av_strerror(rc, text, sizeof text);
        Fail(L"the WMA encoder failed (" + std::wstring(text, text + std::strlen(text)) + L")");
    }

    // A failure of the pending file inside a callback, raised after FFmpeg
    // returned.
    void Check() {
        if (!error_.empty()) throw EAudioError(error_);
    }

    // A frame count in a fixed number of digits.
    static std::string LengthText(std::int64_t frames) {
        char text[32];
        std::snprintf(text, sizeof text, "%020" PRId64, frames);
        return text;
    }

    void SendFrame() {
        frame_->nb_samples = frameSize_;
        frame_->format = AV_SAMPLE_FMT_FLTP;
        av_channel_layout_copy(&frame_->ch_layout, &codec_->ch_layout);
        frame_->sample_rate = sampleRate_;
        if (av_frame_get_buffer(frame_, 0) < 0) throw std::bad_alloc();
        for (int c = 0; c < channels_; ++c) {
            auto& p = pending_[static_cast<std::size_t>(c)];
            std::copy(p.begin(), p.end(), reinterpret_cast<float*>(frame_->extended_data[c]));
            p.clear();
        }
        frame_->pts = sent_;
        sent_ += frameSize_;
        const int rc = avcodec_send_frame(codec_, frame_);
        av_frame_unref(frame_);
        if (rc < 0) FailToEncode(rc);
        Drain();
    }

    void Drain() {
        for (;;) {
            const int rc = avcodec_receive_packet(codec_, packet_);
            if (rc == AVERROR(EAGAIN) || rc == AVERROR_EOF) return;
            if (rc < 0) FailToEncode(rc);
            packet_->stream_index = stream_->index;
            av_packet_rescale_ts(packet_, codec_->time_base, stream_->time_base);
            const int written = av_write_frame(format_, packet_);
            av_packet_unref(packet_);
            Check();
            if (written < 0) Fail(L"the WMA file cannot be written");
        }
    }

    static int WriteCallback(void* opaque, std::uint8_t* data, int size) {
        auto* self = static_cast<WmaEncoder*>(opaque);
        if (!self->error_.empty()) return AVERROR(EIO);
        try {
            self->file_.Write(data, static_cast<std::size_t>(size));
            self->end_ = std::max(self->end_, self->file_.Tell());
            return size;
        } catch (const EAudioError& e) {
            self->error_ = e.Message();
            return AVERROR(EIO);
        }
    }

    static std::int64_t SeekCallback(void* opaque, std::int64_t offset, int whence) {
        auto* self = static_cast<WmaEncoder*>(opaque);
        if (!self->error_.empty()) return AVERROR(EIO);
        try {
            whence &= ~AVSEEK_FORCE;
            if (whence == AVSEEK_SIZE) return self->end_;
            std::int64_t target = offset;
            if (whence == SEEK_CUR) target += self->file_.Tell();
            else if (whence == SEEK_END) target += self->end_;
            else if (whence != SEEK_SET) return AVERROR(EINVAL);
            self->file_.Seek(target);
            return target;
        } catch (const EAudioError& e) {
            self->error_ = e.Message();
            return AVERROR(EIO);
        }
    }

    PendingFile& file_;
    AVCodecContext* codec_ = nullptr;
    AVFormatContext* format_ = nullptr;
    AVIOContext* pb_ = nullptr;
    AVStream* stream_ = nullptr;
    AVFrame* frame_ = nullptr;
    AVPacket* packet_ = nullptr;
    int frameSize_ = 0;
    int kbps_ = 0;
    int leadIn_ = 0;  // frames of silence before the audio
    int delay_ = 0;   // frames a decoder gives out before the audio
    std::int64_t written_ = 0;  // frames given to Write
    std::int64_t sent_ = 0;     // frames given to the encoder, silence included
    std::int64_t end_ = 0;
    std::vector<std::vector<float>> pending_;
    std::wstring error_;
};

const WmaProfile& ProfileFor(int number) {
    for (const WmaProfile& p : kProfiles)
        if (p.number == number) return p;
    return kProfiles[5];  // 10
}

}  // namespace

std::unique_ptr<AudioEncoder> CreateWmaEncoder(PendingFile& file, int profile, const AudioTags* tags) {
    return std::make_unique<WmaEncoder>(file, ProfileFor(profile), tags);
}
