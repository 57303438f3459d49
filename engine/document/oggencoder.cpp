// Ogg Vorbis writer over libvorbis and libogg.
#include <algorithm>
#include <array>
#include <cmath>
#include <ctime>
#include <optional>
#include <vector>

#include <vorbis/vorbisenc.h>

#include "engine/document/audioencoders.h"
#include "engine/audiotypes.h"

namespace {

// Rates the encoder has tuned set-ups for; a rate it refuses falls back to
// the nearest of them.
constexpr std::array<int, 7> kVorbisRates = {8000, 11025, 16000, 22050, 32000, 44100, 48000};

// byQuality selects which fields count: quality, or the three bit rates in bits per second, where
// -1 means not set.
struct VorbisSetup {
    int rate = 44100;
    int channels = 2;
    bool byQuality = true;
    float quality = 0.5f;
    long nominal = -1, minimum = -1, maximum = -1;
};

// Whether libvorbis can set itself up for these settings (no encoding yet).
bool Try(const VorbisSetup& s) {
    vorbis_info vi;
    vorbis_info_init(&vi);
    // The setup calls fill vi with allocated state, so each attempt uses a fresh one and clears it
    // whether or not it was accepted.
    const int rc = s.byQuality
                       ? vorbis_encode_setup_vbr(&vi, s.channels, s.rate, s.quality)
                       : vorbis_encode_setup_managed(&vi, s.channels, s.rate, s.maximum, s.nominal, s.minimum);
    vorbis_info_clear(&vi);
    return rc == 0;
}

// The accepted bit rate nearest to the wish at the set-up's rate, if any.
std::optional<VorbisSetup> NearestBitRate(const VorbisSetup& s) {
    std::optional<VorbisSetup> best;
    // Tries every even bit rate from 8 to 512 kbps. On a tie the lower one stays: for 65000, both
    // 64000 and 66000 are 1000 away and 64000 wins.
    for (long kbps = 8; kbps <= 512; kbps += 2) {
        VorbisSetup c = s;
        c.nominal = kbps * 1000;
        if (Try(c) && (!best || std::labs(c.nominal - s.nominal) < std::labs(best->nominal - s.nominal)))
            best = c;
    }
    return best;
}

// The accepted settings nearest to the wish: bounds are dropped first, then
// the bit rate moves, then the rate moves to the nearest tuned one, and as a
// last resort the middle quality is used.
VorbisSetup Clamp(VorbisSetup s) {
    if (Try(s)) return s;
    if (!s.byQuality) {
        s.minimum = s.maximum = -1;
        if (Try(s)) return s;
        if (auto b = NearestBitRate(s)) return *b;
    }
    // A refused rate of 300000 Hz becomes 48000, and 1000 becomes 8000.
    int rate = kVorbisRates[0];
    for (int r : kVorbisRates)
        if (std::abs(r - s.rate) < std::abs(rate - s.rate)) rate = r;
    s.rate = rate;
    if (Try(s)) return s;
    if (!s.byQuality)
        if (auto b = NearestBitRate(s)) return *b;
    // This last setup is returned untried; should libvorbis refuse it too, the OggEncoder
    // constructor throws.
    s.byQuality = true;
    s.quality = 0.5f;
    return s;
}

// Turns the format's wishes into a setup, with zero or less for rate or channels meaning the
// source's own. A quality of 0 or more wins over a bit rate, and with neither the quality is 500.
VorbisSetup FromFormat(const OggOutputFormat& f, int sourceRate, int sourceChannels) {
    VorbisSetup s;
    s.rate = std::clamp(f.sampleRate > 0 ? f.sampleRate : sourceRate, 1000, 384000);
    s.channels = std::clamp(f.channels > 0 ? f.channels : sourceChannels, 1, 2);
    if (f.quality >= 0 || f.kbps <= 0) {
        s.byQuality = true;
        // The format gives quality in thousandths: 500 becomes 0.5, and 1200 is cut to 1.0.
        s.quality = std::clamp((f.quality >= 0 ? f.quality : 500) / 1000.0f, -0.1f, 1.0f);
    } else {
        s.byQuality = false;
        s.nominal = static_cast<long>(f.kbps) * 1000;
        s.minimum = f.minKbps > 0 ? static_cast<long>(f.minKbps) * 1000 : -1;
        s.maximum = f.maxKbps > 0 ? static_cast<long>(f.maxKbps) * 1000 : -1;
    }
    return s;
}

// Audio passes from the analysis state vd_ through the block vb_ as packets into the Ogg stream
// os_, which gathers them into pages for the file. The constructor writes the header pages, so
// Encode can follow at once; Finish comes once, after the last Encode.
class OggEncoder : public AudioEncoder {
public:
    OggEncoder(PendingFile& file, const VorbisSetup& s, const AudioTags* tags) : file_(file) {
        sampleRate_ = s.rate;
        channels_ = s.channels;
        vorbis_info_init(&vi_);
        int rc = s.byQuality ? vorbis_encode_setup_vbr(&vi_, s.channels, s.rate, s.quality)
                             : vorbis_encode_setup_managed(&vi_, s.channels, s.rate, s.maximum, s.nominal, s.minimum);
        // A nominal bit rate without bounds is an average, not a hard limit:
        // bit-rate management off.
        if (rc == 0 && !s.byQuality && s.minimum < 0 && s.maximum < 0)
            rc = vorbis_encode_ctl(&vi_, OV_ECTL_RATEMANAGE2_SET, nullptr);
        // Fixes the setup, so the rate management switch above has to come before it.
        if (rc == 0) rc = vorbis_encode_setup_init(&vi_);
        if (rc != 0) {
            // Cleared here because a throwing constructor runs no destructor.
            vorbis_info_clear(&vi_);
            throw EAudioError(L"cannot save \"%s\": the Vorbis encoder refused its settings", {file.target()});
        }
        vorbis_comment_init(&vc_);
        if (tags)
            for (const std::string& field : VorbisComments(*tags)) vorbis_comment_add(&vc_, field.c_str());
        vorbis_analysis_init(&vd_, &vi_);
        vorbis_block_init(&vd_, &vb_);
        // The clock seeds the serial number once per process; each further stream gets the next
        // number, so files written within the same second still differ.
        static int serial = static_cast<int>(std::time(nullptr));
        ogg_stream_init(&os_, ++serial);
        open_ = true;

        ogg_packet header, comments, codebooks;
        // A Vorbis stream must begin with these three packets in this order: identification,
        // comments, codebooks. A decoder cannot start without them.
        vorbis_analysis_headerout(&vd_, &vc_, &header, &comments, &codebooks);
        ogg_stream_packetin(&os_, &header);
        ogg_stream_packetin(&os_, &comments);
        ogg_stream_packetin(&os_, &codebooks);
        // The audio starts on a page of its own.
        ogg_page page;
        while (ogg_stream_flush(&os_, &page)) WritePage(page);
    }

    ~OggEncoder() override {
        if (!open_) return;
        // Taken down in reverse order of set-up: vb_ refers to vd_, and vd_ to vi_, so vi_ goes
        // last.
        ogg_stream_clear(&os_);
        vorbis_block_clear(&vb_);
        vorbis_dsp_clear(&vd_);
        vorbis_comment_clear(&vc_);
        vorbis_info_clear(&vi_);
    }

    void Encode(const float* frames, std::int64_t count) override {
        while (count > 0) {
            const int n = static_cast<int>(std::min<std::int64_t>(count, 4096));
            // The library lends one buffer per channel with room for n frames; the interleaved
            // input is split into them, and vorbis_analysis_wrote then reports how many were
            // filled.
            float** buffer = vorbis_analysis_buffer(&vd_, n);
            for (int c = 0; c < channels_; ++c)
                for (int i = 0; i < n; ++i) buffer[c][i] = frames[i * channels_ + c];
            vorbis_analysis_wrote(&vd_, n);
            Drain();
            frames += static_cast<std::size_t>(n) * channels_;
            count -= n;
        }
    }

    void Finish() override {
        // A count of 0 marks the end of the stream, so that the last packets come out with the end
        // flag. No audio may follow.
        vorbis_analysis_wrote(&vd_, 0);
        Drain();
        // The final page is usually not full, and only a flush brings it out.
        ogg_page page;
        while (ogg_stream_flush(&os_, &page)) WritePage(page);
    }

private:
    void WritePage(const ogg_page& page) {
        file_.Write(page.header, static_cast<std::size_t>(page.header_len));
        file_.Write(page.body, static_cast<std::size_t>(page.body_len));
    }

    // Moves everything that is ready from the analysis to the file. Samples that do not yet fill a
    // block stay in vd_, and packets that do not yet fill a page stay in os_ until a later call or
    // Finish.
    void Drain() {
        ogg_packet packet;
        ogg_page page;
        while (vorbis_analysis_blockout(&vd_, &vb_) == 1) {
            // No packet is taken here, because the block goes through the bit-rate manager, which
            // hands out the packets below.
            vorbis_analysis(&vb_, nullptr);
            vorbis_bitrate_addblock(&vb_);
            while (vorbis_bitrate_flushpacket(&vd_, &packet)) {
                ogg_stream_packetin(&os_, &packet);
                while (ogg_stream_pageout(&os_, &page)) WritePage(page);
            }
        }
    }

    PendingFile& file_;
    bool open_ = false;
    vorbis_info vi_;
    vorbis_comment vc_;
    vorbis_dsp_state vd_;
    vorbis_block vb_;
    ogg_stream_state os_;
};

}  // namespace

// Clamp may change the rate the format asked for, so the frames must follow the encoder's own rate
// and channels, not the request.
std::unique_ptr<AudioEncoder> CreateOggEncoder(PendingFile& file, const OggOutputFormat& format,
                                               int sourceRate, int sourceChannels, const AudioTags* tags) {
    return std::make_unique<OggEncoder>(file, Clamp(FromFormat(format, sourceRate, sourceChannels)), tags);
}

bool OggSettingsAccepted(int sampleRate, int channels, int kbps, int minKbps, int maxKbps) {
    // Checked first because FromFormat would pull such values into range: 500 Hz would be tried as
    // 1000 and could pass.
    if (channels < 1 || channels > 2 || sampleRate < 1000 || sampleRate > 384000) return false;
    OggOutputFormat f;
    f.sampleRate = sampleRate;
    f.channels = channels;
    f.kbps = kbps;
    f.minKbps = minKbps;
    f.maxKbps = maxKbps;
    // A negative quality makes FromFormat use the bit rates; without a bit rate the default
    // quality is tried. Try is called without Clamp, so settings that would need a fallback are
    // refused.
    f.quality = kbps > 0 ? -1 : 500;
    return Try(FromFormat(f, sampleRate, channels));
}
