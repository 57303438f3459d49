/*
 * Gives a skin reader a bounded view of one stretch of a larger stream. ReadSkinImageBlob takes
 * the byte count, lays a window over the bytes that follow and hands it to the loader. Window and
 * source share one position, so moving either moves both.
 */
#include "ui/foundation/dxSkinsStreams.h"

#include <algorithm>

TdxSkinPartStream::TdxSkinPartStream(TStream* source, std::int64_t start, std::int64_t size)
    : source_(source), start_(start), end_(start + std::max<std::int64_t>(size, 0)) {
    source_->SetPosition(start_);
}

int TdxSkinPartStream::Read(void* buffer, int count) { return source_->Read(buffer, count); }

int TdxSkinPartStream::Write(const void* buffer, int count) {
    const int written = source_->Write(buffer, count);
    end_ = std::max(start_, source_->Position());
    return written;
}

// Every origin becomes a source position first. With a window over 100 to 150 and the source at
// 120, an offset of 500 from the current position is cut to 30, so the source goes to 150 and the
// answer is 50.
std::int64_t TdxSkinPartStream::Seek(std::int64_t offset, TSeekOrigin origin) {
    std::int64_t base;
    switch (origin) {
        case soBeginning: base = start_; break;
        case soCurrent: base = source_->Position(); break;
        default: base = end_; break;
    }
    // Limited before adding, so that no offset overflows the sum.
    const std::int64_t target = std::clamp(offset, start_ - base, end_ - base) + base;
    return source_->Seek(target, soBeginning) - start_;
}

void ReadSkinImageBlob(TStream& stream, const std::function<void(TStream& blob)>& load,
                       const std::function<void()>& loadEmpty) {
    std::int32_t count = 0;
    stream.ReadBuffer(&count, sizeof count);
    if (count <= 0) {
        loadEmpty();
        return;
    }
    // Taken after the count, so position + count is the blob's end.
    const std::int64_t position = stream.Position();
    try {
        TdxSkinPartStream part(&stream, position, count);
        load(part);
    } catch (...) {
        stream.SetPosition(position + count);
        throw;
    }
    stream.SetPosition(position + count);
}
