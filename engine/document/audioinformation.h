// The engine's file information: TAudioInformation2 implements
// IAudioInformation2 (engine/audioinformation2.h). ReadFile takes the tags,
// format and length of a file; WriteTags writes those tags into another file
// (engine/document/tags.h says how each format stores them and which formats have
// none: such a file is left as it is).
//
// The length is the one the file's header gives (exact for PCM and
// header-less files, the container's figure for compressed ones); a file
// whose header gives none is decoded to count its frames.
#pragma once

#include "engine/audioinformation2.h"
#include "engine/document/tags.h"

class TAudioInformation2 : public IAudioInformation2 {
public:
    void ReadFile(const std::wstring& FileName) override;
    std::int64_t GetLength() override { return length_; }
    void WriteTags(const std::wstring& FileName) override;
    void SetOptionFlag(bool Silent) override { silent_ = Silent; }

    // The file read last (for the engine's tests and callers of this class).
    const AudioTags& tags() const { return tags_; }
    int channels() const { return channels_; }
    int sampleRate() const { return sampleRate_; }
    bool silent() const { return silent_; }

private:
    AudioTags tags_;
    std::int64_t length_ = 0;
    int channels_ = 0;
    int sampleRate_ = 0;
    bool read_ = false;
    bool silent_ = false;
};
