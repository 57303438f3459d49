#include "engine/document/rawformats.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstring>
#include <cwctype>
#include <new>

#include "engine/audiotypes.h"

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavutil/channel_layout.h>
}

namespace {

struct Entry {
    const wchar_t* extension;
    HeaderlessFormat format;
};

// The raw G.726 demuxer only cuts the file into packets; each entry names the
// codec that decodes them.
const std::array<Entry, 5> kFormats = {{
    {L".vox", {"g726le", AV_CODEC_ID_ADPCM_IMA_OKI, 8000, 1, 4, L"Dialogic OKI ADPCM 4 bit"}},
    {L".g721", {"g726le", AV_CODEC_ID_ADPCM_G726LE, 8000, 1, 4, L"G.726 ADPCM 32 kbps"}},
    {L".g726", {"g726le", AV_CODEC_ID_ADPCM_G726LE, 8000, 1, 4, L"G.726 ADPCM 32 kbps"}},
    {L".g723", {"g726le", AV_CODEC_ID_ADPCM_G726LE, 8000, 1, 3, L"G.726 ADPCM 24 kbps"}},
    {L".raw", {"s16le", AV_CODEC_ID_PCM_S16LE, 44100, 2, 16, L"Raw PCM 16 bit"}},
}};

}  // namespace

const HeaderlessFormat* HeaderlessFormatFor(const std::wstring& path) {
    const auto slash = path.find_last_of(L"\\/");
    const auto dot = path.find_last_of(L'.');
    if (dot == std::wstring::npos || (slash != std::wstring::npos && dot < slash)) return nullptr;
    std::wstring ext = path.substr(dot);
    for (auto& c : ext) c = static_cast<wchar_t>(std::towlower(c));
    for (const Entry& e : kFormats)
        if (ext == e.extension) return &e.format;
    return nullptr;
}

std::vector<float> DecodeG726(const std::uint8_t* data, std::size_t size, int bitsPerCode, bool highBitsFirst) {
    std::vector<float> out;
    if (size == 0) return out;
    const AVCodec* decoder = avcodec_find_decoder(highBitsFirst ? AV_CODEC_ID_ADPCM_G726 : AV_CODEC_ID_ADPCM_G726LE);
    if (!decoder) throw EAudioError(L"the G.726 decoder is missing");
    AVCodecContext* codec = avcodec_alloc_context3(decoder);
    AVPacket* packet = av_packet_alloc();
    AVFrame* frame = av_frame_alloc();
    struct Free {
        AVCodecContext*& codec;
        AVPacket*& packet;
        AVFrame*& frame;
        ~Free() {
            av_frame_free(&frame);
            av_packet_free(&packet);
            avcodec_free_context(&codec);
        }
    } cleanup{codec, packet, frame};
    if (!codec || !packet || !frame) throw std::bad_alloc();
    codec->sample_rate = 8000;
    av_channel_layout_default(&codec->ch_layout, 1);
    codec->bits_per_coded_sample = bitsPerCode;
    codec->thread_count = 1;
    if (avcodec_open2(codec, decoder, nullptr) < 0 || av_new_packet(packet, static_cast<int>(size)) < 0)
        throw EAudioError(L"the G.726 decoder cannot be set up");
    std::memcpy(packet->data, data, size);
    out.reserve(size * 8 / static_cast<std::size_t>(bitsPerCode));
    // One packet, then the end: every frame the decoder gives is read.
    for (AVPacket* p : {packet, static_cast<AVPacket*>(nullptr)}) {
        if (avcodec_send_packet(codec, p) < 0) break;
        while (avcodec_receive_frame(codec, frame) >= 0) {
            if (frame->format == AV_SAMPLE_FMT_S16) {
                const auto* s = reinterpret_cast<const std::int16_t*>(frame->data[0]);
                for (int i = 0; i < frame->nb_samples; ++i) out.push_back(s[i] / 32768.0f);
            }
            av_frame_unref(frame);
        }
    }
    return out;
}

bool G726HighBitsFirst(const std::uint8_t* data, std::size_t size, int bitsPerCode) {
    // One second at 8000 Hz.
    const std::size_t head = std::min<std::size_t>(size, 8000u * static_cast<std::size_t>(bitsPerCode) / 8u);
    auto roughness = [&](bool highBitsFirst) {
        const std::vector<float> samples = DecodeG726(data, head, bitsPerCode, highBitsFirst);
        double sum = 0;
        for (std::size_t i = 1; i < samples.size(); ++i) sum += std::fabs(samples[i] - samples[i - 1]);
        return samples.size() > 1 ? sum / static_cast<double>(samples.size() - 1) : 0.0;
    };
    return roughness(true) < roughness(false);
}
