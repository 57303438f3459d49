// The byte-level pieces of stored skins that need no window or GDI+: a
// window onto a source stream, and the framing of an image blob (a 32-bit
// byte count, then that many bytes of a picture file).
#pragma once

#include "platform/rtl/streams.h"

#include <cstdint>
#include <functional>

// A window of a source stream from a start position: seeks are limited to
// the window and answer positions relative to its start; reads go straight
// to the source; a write moves the window's end to the source's new
// position. The source is not owned. Made with the source at the start.
class TdxSkinPartStream : public TStream {
    AE_CLASS(TdxSkinPartStream, TStream)
public:
    TdxSkinPartStream(TStream* source, std::int64_t start, std::int64_t size);
    int Read(void* buffer, int count) override;
    int Write(const void* buffer, int count) override;
    std::int64_t Seek(std::int64_t offset, TSeekOrigin origin) override;
    std::int64_t Size() override { return end_ - start_; }

private:
    TStream* source_;
    std::int64_t start_;
    std::int64_t end_;
};

// Reads an image blob's count n. For n <= 0 calls loadEmpty; otherwise gives
// load a TdxSkinPartStream of n bytes at the current position and afterwards
// (also when load raises) puts the stream at the blob's end, so that the next
// field is read correctly whatever load took. A short count raises the
// stream's read error.
void ReadSkinImageBlob(TStream& stream, const std::function<void(TStream& blob)>& load,
                       const std::function<void()>& loadEmpty);
