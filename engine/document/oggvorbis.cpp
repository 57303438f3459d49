#include "engine/document/oggvorbis.h"

#include <algorithm>
#include <array>
#include <cstring>
#include <memory>
#include <optional>

extern "C" {
#include <libavcodec/vorbis_parser.h>
}

namespace {

constexpr std::size_t kPageHeader = 27;
constexpr std::uint8_t kContinued = 1, kFirstPage = 2, kLastPage = 4;
// More frames than this dropped at a stream's start is no start trim (the
// format bounds it by the overlap of the first two blocks, at most 4096):
// the positions are damaged, and the stream is kept whole.
constexpr std::int64_t kMaxStartTrim = 1 << 16;
// The largest setup header taken; a larger one is no real stream's.
constexpr std::size_t kMaxSetupHeader = 1 << 24;

struct ParserFree {
    void operator()(AVVorbisParseContext* parser) const { av_vorbis_parse_free(&parser); }
};

// Xiph lacing of a packet's size, as FFmpeg's Vorbis parser reads headers.
void Lace(std::vector<std::uint8_t>& out, std::size_t size) {
    for (; size >= 255; size -= 255) out.push_back(255);
    out.push_back(static_cast<std::uint8_t>(size));
}

// One Vorbis stream of the chain, followed page by page.
class Stream {
public:
    explicit Stream(std::uint32_t serial) : serial_(serial) {}

    std::uint32_t serial() const { return serial_; }

    // Takes a page's segments (lacing values and body); false when the
    // stream is no Vorbis stream this reading follows.
    bool TakePage(std::uint8_t flags, const std::uint8_t* lacing, std::size_t segments, const std::uint8_t* body) {
        if (!(flags & kContinued)) {
            header_.clear();
            inPacket_ = false;
        }
        for (std::size_t i = 0; i < segments; ++i) {
            const std::uint8_t* data = body;
            const std::size_t length = lacing[i];
            body += length;
            const bool ends = length < 255;
            if (headers_ < 3) {
                if (!TakeHeaderSegment(data, length, ends)) return false;
                continue;
            }
            if (!inPacket_) {
                inPacket_ = true;
                hasFirstByte_ = false;
            }
            if (!hasFirstByte_ && length > 0) {
                firstByte_ = data[0];
                hasFirstByte_ = true;
            }
            if (ends) EndAudioPacket();
        }
        return true;
    }

    // The page's granule position, when it names one (not -1). On the
    // stream's last page it is the end of the audio: a stream of one page
    // of audio has excess at its end, not at its start.
    void TakePosition(std::int64_t granule, bool lastPage) {
        if (!offset_ && audioPackets_ > 0)
            offset_ = lastPage ? std::max<std::int64_t>(0, granule - decoded_) : granule - decoded_;
        last_ = granule;
    }

    FrameWindow Window() const {
        if (damaged_ || !offset_ || !last_) return {};
        FrameWindow window;
        window.start = std::max<std::int64_t>(0, -*offset_);
        window.end = *last_ - *offset_;
        if (window.start > kMaxStartTrim || window.end < window.start) return {};
        return window;
    }

private:
    // A segment of the three headers: identification, comments (not kept:
    // the positions need none of it) and setup.
    bool TakeHeaderSegment(const std::uint8_t* data, std::size_t length, bool ends) {
        if (headers_ != 1) {
            if (header_.size() + length > kMaxSetupHeader) return false;
            header_.insert(header_.end(), data, data + length);
        }
        if (!ends) return true;
        if (headers_ == 0) {
            if (header_.size() < 7 || header_[0] != 1 || std::memcmp(header_.data() + 1, "vorbis", 6) != 0)
                return false;
            identification_ = header_;
        } else if (headers_ == 2) {
            // Identification, an empty comment header, setup.
            std::vector<std::uint8_t> extradata{2};
            Lace(extradata, identification_.size());
            Lace(extradata, 0);
            extradata.insert(extradata.end(), identification_.begin(), identification_.end());
            extradata.insert(extradata.end(), header_.begin(), header_.end());
            parser_.reset(av_vorbis_parse_init(extradata.data(), static_cast<int>(extradata.size())));
            if (!parser_) return false;
        }
        header_.clear();
        ++headers_;
        return true;
    }

    // An audio packet ends: until the first position is known, what the
    // decoder gives for it is counted (nothing for the stream's first).
    void EndAudioPacket() {
        inPacket_ = false;
        if (offset_) return;
        int flags = 0;
        const int duration = hasFirstByte_ ? av_vorbis_parse_frame_flags(parser_.get(), &firstByte_, 1, &flags) : 0;
        if (duration < 0) damaged_ = true;
        if (++audioPackets_ > 1 && duration > 0) decoded_ += duration;
    }

    std::uint32_t serial_;
    int headers_ = 0;
    std::vector<std::uint8_t> header_;          // the header packet being read
    std::vector<std::uint8_t> identification_;  // the first header
    std::unique_ptr<AVVorbisParseContext, ParserFree> parser_;
    bool inPacket_ = false;
    bool hasFirstByte_ = false;
    std::uint8_t firstByte_ = 0;
    std::int64_t audioPackets_ = 0;
    std::int64_t decoded_ = 0;
    std::optional<std::int64_t> offset_;  // where the first decoded frame lies
    std::optional<std::int64_t> last_;    // the last granule position
    bool damaged_ = false;
};

std::uint32_t Le32(const std::uint8_t* p) {
    return std::uint32_t(p[0]) | std::uint32_t(p[1]) << 8 | std::uint32_t(p[2]) << 16 | std::uint32_t(p[3]) << 24;
}

}  // namespace

std::vector<FrameWindow> OggVorbisWindows(std::FILE* file) {
    std::vector<FrameWindow> windows;
    std::unique_ptr<Stream> stream;
    bool ended = true;  // the stream before (none at first) has ended
    std::array<std::uint8_t, kPageHeader> head{};
    std::array<std::uint8_t, 255> lacing{};
    std::vector<std::uint8_t> body(255 * 255);
    while (std::fread(head.data(), 1, head.size(), file) == head.size()) {
        // Bytes that are no page: after the end of a stream they end the
        // chain; within one they leave its end unknown.
        if (std::memcmp(head.data(), "OggS", 4) != 0 || head[4] != 0) {
            if (ended) break;
            return {};
        }
        const std::uint8_t flags = head[5];
        const std::int64_t granule = static_cast<std::int64_t>(Le32(&head[6]) | std::uint64_t(Le32(&head[10])) << 32);
        const std::uint32_t serial = Le32(&head[14]);
        const std::size_t segments = head[26];
        if (std::fread(lacing.data(), 1, segments, file) != segments) break;
        std::size_t size = 0;
        for (std::size_t i = 0; i < segments; ++i) size += lacing[i];
        if (std::fread(body.data(), 1, size, file) != size) break;
        if (flags & kFirstPage) {
            // A stream that starts while another goes on: several streams
            // at once, which this reading does not follow.
            if (!ended) return {};
            if (stream) windows.push_back(stream->Window());
            stream = std::make_unique<Stream>(serial);
            ended = false;
        } else if (ended) {
            break;
        } else if (serial != stream->serial()) {
            return {};
        }
        if (!stream->TakePage(flags, lacing.data(), segments, body.data())) return {};
        if (granule != -1) stream->TakePosition(granule, flags & kLastPage);
        if (flags & kLastPage) ended = true;
    }
    if (stream) windows.push_back(stream->Window());
    return windows;
}
