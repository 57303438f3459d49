/*
 * Turns float samples into test input for the engine's decoders, either as bytes in memory or as a
 * file at a given path. AIFF chunks and OKI ADPCM codes are computed here, with small big-endian
 * helpers for the AIFF fields. The other codecs go through Encode, which cuts the samples into
 * frames, drains the libavcodec encoder after each one and hands every packet to a sink. The sinks
 * of G.726 and MPEG layer 2 join the packets into one stream, while WriteWma keeps them apart with
 * their timestamps and muxes them once encoding is done. Samples are interleaved, with full scale
 * at 1.0.
 */
#include "tests/engine/testformats.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <stdexcept>

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavformat/avformat.h>
#include <libavutil/channel_layout.h>
}

#include "tests/support/testaudio.h"

namespace testformats {

namespace {

void Be16(std::vector<std::uint8_t>& b, unsigned v) {
    b.push_back(static_cast<std::uint8_t>(v >> 8));
    b.push_back(static_cast<std::uint8_t>(v));
}
void Be32(std::vector<std::uint8_t>& b, std::uint32_t v) {
    Be16(b, v >> 16);
    Be16(b, v & 0xFFFF);
}
// Copies exactly four characters, without a length check, so t must have at least four.
void Tag(std::vector<std::uint8_t>& b, const char* t) {
    for (int i = 0; i < 4; ++i) b.push_back(static_cast<std::uint8_t>(t[i]));
}

// The sample rate as an 80-bit IEEE extended number.
void Extended(std::vector<std::uint8_t>& b, int rate) {
    // Halves the rate until it lies in [0.5, 1). For 44100 that takes 16 steps, which gives the
    // exponent field 16382 + 16 = 16398 and a mantissa of 44100 shifted left by 48. The mantissa's
    // top bit is then set, as this number format stores it explicitly. The rate must be positive.
    int exponent = 0;
    double m = rate;
    while (m >= 1.0) {
        m /= 2.0;
        ++exponent;
    }
    const auto mantissa = static_cast<std::uint64_t>(std::ldexp(m, 64));
    Be16(b, static_cast<unsigned>(16382 + exponent));
    Be32(b, static_cast<std::uint32_t>(mantissa >> 32));
    Be32(b, static_cast<std::uint32_t>(mantissa));
}

std::int16_t S16(float v) {
    // 1.0 scales to 32768, one more than 16 bits hold, and is clamped to 32767; -1.0 fits exactly.
    // The L suffixes match the long that lround returns, since clamp needs one common type.
    return static_cast<std::int16_t>(std::clamp(std::lround(v * 32768.0f), -32768L, 32767L));
}

// Encodes with libavcodec; calls sink for every packet.
template <typename Sink>
void Encode(const char* name, int rate, int channels, std::int64_t bitRate, const SampleArray& samples,
            AVCodecContext** keep, Sink sink) {
    const AVCodec* codec = avcodec_find_encoder_by_name(name);
    if (!codec) throw std::runtime_error(std::string("no encoder ") + name);
    AVCodecContext* c = avcodec_alloc_context3(codec);
    c->sample_rate = rate;
    av_channel_layout_default(&c->ch_layout, channels);
    // Takes the first format the encoder lists. The copy loop below knows planar float and treats
    // anything else as packed 16 bit, so an encoder with another format would need its own branch.
    c->sample_fmt = codec->sample_fmts[0];
    c->bit_rate = bitRate;
    c->time_base = AVRational{1, rate};
    // Puts the codec's setup data into the context instead of the packets, where WriteWma's stream
    // parameters pick it up.
    c->flags |= AV_CODEC_FLAG_GLOBAL_HEADER;
    if (avcodec_open2(c, codec, nullptr) < 0) throw std::runtime_error(std::string("cannot open encoder ") + name);
    // An encoder that accepts frames of any length reports 0, and blocks of 1024 are used then.
    const int frameSize = c->frame_size > 0 ? c->frame_size : 1024;
    AVFrame* frame = av_frame_alloc();
    AVPacket* packet = av_packet_alloc();
    const std::int64_t frames = static_cast<std::int64_t>(samples.size()) / channels;
    // Runs until the encoder wants more input or has ended. The packet is released straight after
    // sink returns, so a sink has to copy the data.
    auto drain = [&] {
        while (avcodec_receive_packet(c, packet) == 0) {
            sink(packet);
            av_packet_unref(packet);
        }
    };
    // The last frame is filled up with silence: 2500 frames in blocks of 1024 make three, the last
    // with 452 real frames and 572 zeros.
    for (std::int64_t at = 0; at < frames; at += frameSize) {
        frame->nb_samples = frameSize;
        frame->format = c->sample_fmt;
        av_channel_layout_copy(&frame->ch_layout, &c->ch_layout);
        frame->sample_rate = rate;
        // Allocates from the sample count, format and layout set above, so they must come first.
        // av_frame_unref clears them again, which is why each round sets them anew.
        av_frame_get_buffer(frame, 0);
        for (int i = 0; i < frameSize; ++i)
            for (int ch = 0; ch < channels; ++ch) {
                const float v = at + i < frames ? samples[static_cast<std::size_t>((at + i) * channels + ch)] : 0.0f;
                if (c->sample_fmt == AV_SAMPLE_FMT_FLTP)
                    reinterpret_cast<float*>(frame->extended_data[ch])[i] = v;
                else  // packed 16 bit
                    reinterpret_cast<std::int16_t*>(frame->extended_data[0])[i * channels + ch] = S16(v);
            }
        frame->pts = at;
        avcodec_send_frame(c, frame);
        av_frame_unref(frame);
        drain();
    }
    // A null frame tells the encoder that the input has ended, and the second drain collects the
    // packets it still held back.
    avcodec_send_frame(c, nullptr);
    drain();
    av_packet_free(&packet);
    av_frame_free(&frame);
    // With keep the open context passes to the caller, who must free it; otherwise it ends here.
    if (keep)
        *keep = c;
    else
        avcodec_free_context(&c);
}

}  // namespace

void WriteAiff(const std::filesystem::path& path, AiffEncoding encoding, int rate, int channels,
               const SampleArray& samples) {
    const bool aifc = encoding == AiffEncoding::Float32;
    const int bits = encoding == AiffEncoding::S8 ? 8 : encoding == AiffEncoding::S16 ? 16 : 32;
    const auto frames = static_cast<std::uint32_t>(samples.size() / static_cast<std::size_t>(channels));
    std::vector<std::uint8_t> sound;
    for (float v : samples) {
        if (encoding == AiffEncoding::S8) {
            // Eight-bit AIFF samples are signed, unlike those of WAV, so no offset of 128 is
            // added.
            sound.push_back(static_cast<std::uint8_t>(std::clamp(std::lround(v * 128.0f), -128L, 127L)));
        } else if (encoding == AiffEncoding::S16) {
            Be16(sound, static_cast<std::uint16_t>(S16(v)));
        } else {
            // Copies the bit pattern of the float, so the sample is stored exactly and only its
            // byte order changes.
            std::uint32_t u;
            std::memcpy(&u, &v, 4);
            Be32(sound, u);
        }
    }
    std::vector<std::uint8_t> body;
    Tag(body, aifc ? "AIFC" : "AIFF");
    if (aifc) {
        Tag(body, "FVER");
        Be32(body, 4);
        Be32(body, 0xA2805140u);
    }
    Tag(body, "COMM");
    // 2 + 4 + 2 + 10 bytes for channels, frames, bits and rate make 18; AIFC adds 6.
    Be32(body, aifc ? 18 + 4 + 2 : 18);  // + compression type and an empty name
    Be16(body, static_cast<unsigned>(channels));
    Be32(body, frames);
    Be16(body, static_cast<unsigned>(bits));
    Extended(body, rate);
    if (aifc) {
        Tag(body, "fl32");
        Be16(body, 0);  // empty pascal string, padded
    }
    Tag(body, "SSND");
    // The 8 counts the two zero fields, offset and block size, in front of the samples.
    Be32(body, static_cast<std::uint32_t>(8 + sound.size()));
    Be32(body, 0);
    Be32(body, 0);
    body.insert(body.end(), sound.begin(), sound.end());
    // Chunks are padded to an even length. The pad is left out of the SSND size above but is in
    // the FORM size, which comes from the whole body.
    if (sound.size() & 1u) body.push_back(0);
    std::vector<std::uint8_t> file;
    Tag(file, "FORM");
    Be32(file, static_cast<std::uint32_t>(body.size()));
    file.insert(file.end(), body.begin(), body.end());
    testaudio::WriteBytes(path, file);
}

std::vector<std::uint8_t> EncodeOki(const SampleArray& mono, bool swapNibbles) {
    static const int steps[49] = {16,  17,  19,  21,  23,  25,  28,  31,  34,  37,  41,  45,  50,
                                  55,  60,  66,  73,  80,  88,  97,  107, 118, 130, 143, 157, 173,
                                  190, 209, 230, 253, 279, 307, 337, 371, 408, 449, 494, 544, 598,
                                  658, 724, 796, 876, 963, 1060, 1166, 1282, 1411, 1552};
    static const int adjust[8] = {-1, -1, -1, -1, 2, 4, 6, 8};
    // Predictor and step index start at 0, as a decoder's must, since the codes carry only changes
    // from there.
    int predictor = 0, index = 0;
    std::vector<std::uint8_t> out;
    std::uint8_t pending = 0;
    for (std::size_t i = 0; i < mono.size(); ++i) {
        // 12-bit samples.
        const int target = std::clamp(static_cast<int>(std::lround(mono[i] * 2048.0f)), -2048, 2047);
        const int step = steps[index];
        const int diff = target - predictor;
        // The nearest of the decoder's differences ((2 d + 1) step / 8).
        const int magnitude = std::min(7, std::abs(diff) * 4 / step);
        const int code = (diff < 0 ? 8 : 0) | magnitude;
        const int delta = ((2 * magnitude + 1) * step) >> 3;
        // Follows the decoder's value rather than the input, so that the error of one code is
        // corrected by the next instead of adding up.
        predictor = std::clamp(diff < 0 ? predictor - delta : predictor + delta, -2048, 2047);
        index = std::clamp(index + adjust[magnitude], 0, 48);
        const bool first = i % 2 == 0;
        if (first)
            pending = static_cast<std::uint8_t>(swapNibbles ? code : code << 4);
        else
            out.push_back(static_cast<std::uint8_t>(pending | (swapNibbles ? code << 4 : code)));
    }
    // An odd last sample still gets its byte, with the other four bits zero.
    if (mono.size() % 2) out.push_back(pending);
    return out;
}

std::vector<std::uint8_t> EncodeG726(const SampleArray& mono, int bitsPerCode, bool highBitsFirst) {
    std::vector<std::uint8_t> out;
    // The bit rate selects the code size: 8000 codes a second of 2 to 5 bits are 16000 to 40000
    // bit/s.
    Encode("g726le", 8000, 1, 8000LL * bitsPerCode, mono, nullptr,
           [&](const AVPacket* p) { out.insert(out.end(), p->data, p->data + p->size); });
    return highBitsFirst ? RepackMsbFirst(out, bitsPerCode) : out;
}

std::vector<std::uint8_t> RepackMsbFirst(const std::vector<std::uint8_t>& lsbFirst, int bits) {
    // Unpack every code from the low bits upwards, then pack from the top.
    std::vector<int> codes;
    // With 4-bit codes the byte 0x21 holds code 1 and then code 2, and comes out as 0x12. Bits
    // that do not fill a code, and then codes that do not fill a byte, are dropped; groups of
    // eight codes lose nothing.
    std::uint32_t acc = 0;
    int have = 0;
    for (std::uint8_t b : lsbFirst) {
        acc |= static_cast<std::uint32_t>(b) << have;
        have += 8;
        while (have >= bits) {
            codes.push_back(static_cast<int>(acc & ((1u << bits) - 1)));
            acc >>= bits;
            have -= bits;
        }
    }
    std::vector<std::uint8_t> out;
    acc = 0;
    have = 0;
    for (int code : codes) {
        acc = (acc << bits) | static_cast<std::uint32_t>(code);
        have += bits;
        while (have >= 8) {
            out.push_back(static_cast<std::uint8_t>(acc >> (have - 8)));
            have -= 8;
        }
    }
    return out;
}

std::vector<std::uint8_t> EncodeMp2(const SampleArray& samples, int rate, int channels, int kbps) {
    std::vector<std::uint8_t> out;
    Encode("mp2", rate, channels, kbps * 1000LL, samples, nullptr,
           [&](const AVPacket* p) { out.insert(out.end(), p->data, p->data + p->size); });
    return out;
}

void WriteWma(const std::filesystem::path& path, int version, const SampleArray& samples, int rate,
              int channels, int kbps) {
    // The packets are collected first because Encode hands over its context only when it is done,
    // and the file header needs the codec's parameters before the first packet.
    std::vector<std::vector<std::uint8_t>> packets;
    std::vector<std::int64_t> pts;
    AVCodecContext* codec = nullptr;
    Encode(version == 1 ? "wmav1" : "wmav2", rate, channels, kbps * 1000LL, samples, &codec,
           [&](const AVPacket* p) {
               packets.emplace_back(p->data, p->data + p->size);
               pts.push_back(p->pts);
           });
    AVFormatContext* format = nullptr;
    avformat_alloc_output_context2(&format, nullptr, "asf", nullptr);
    AVStream* stream = avformat_new_stream(format, nullptr);
    avcodec_parameters_from_context(stream->codecpar, codec);
    stream->time_base = AVRational{1, rate};
    const std::u8string u8 = path.u8string();
    const std::string utf8(reinterpret_cast<const char*>(u8.data()), u8.size());
    if (avio_open(&format->pb, utf8.c_str(), AVIO_FLAG_WRITE) < 0) throw std::runtime_error("cannot write " + utf8);
    if (avformat_write_header(format, nullptr) < 0) throw std::runtime_error("asf header");
    AVPacket* packet = av_packet_alloc();
    for (std::size_t i = 0; i < packets.size(); ++i) {
        av_new_packet(packet, static_cast<int>(packets[i].size()));
        std::memcpy(packet->data, packets[i].data(), packets[i].size());
        // avformat_write_header may replace the stream's time base, so the timestamps are
        // converted from samples to the one now in force. In milliseconds, 2048 at 44100 Hz
        // becomes 46.
        packet->pts = packet->dts = av_rescale_q(pts[i], AVRational{1, rate}, stream->time_base);
        packet->stream_index = 0;
        av_write_frame(format, packet);
        av_packet_unref(packet);
    }
    // The trailer still writes through pb, so it has to come before the file is closed. The codec
    // context freed at the end is the one that Encode passed on.
    av_write_trailer(format);
    av_packet_free(&packet);
    avio_closep(&format->pb);
    avformat_free_context(format);
    avcodec_free_context(&codec);
}

}  // namespace testformats
