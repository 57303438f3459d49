/*
 * Takes tags, length and format from a file through the decoder and writes those tags into another
 * file, which needs a successful ReadFile first.
 */
#include "engine/document/audioinformation.h"

#include "engine/document/audiodecoder.h"

void TAudioInformation2::ReadFile(const std::wstring& FileName) {
    AudioFileDecoder decoder(FileName);
    std::int64_t frames = decoder.estimatedFrames();
    if (frames <= 0) {
        frames = 0;
        std::vector<float> piece;
        try {
            while (decoder.Decode(piece)) {
                frames += static_cast<std::int64_t>(piece.size()) / decoder.channels();
                // Emptied each time, so that no frame is counted twice and memory stays small.
                piece.clear();
            }
        } catch (const std::bad_alloc&) {
            throw CannotOpen(FileName, L"not enough memory");
        }
    }
    // Members change only from here on, so a failed read keeps the earlier file's data.
    tags_ = decoder.tags();
    length_ = frames;
    channels_ = decoder.channels();
    sampleRate_ = decoder.sampleRate();
    read_ = true;
}

void TAudioInformation2::WriteTags(const std::wstring& FileName) {
    if (!read_) throw EAudioError(L"cannot write tags into \"%s\": no file was read", {FileName});
    WriteTagsToFile(FileName, tags_);
}
