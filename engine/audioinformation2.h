// File information and tags without opening a document.
#pragma once

#include <cstdint>
#include <string>

#include "engine/audiotypes.h"

class IAudioInformation2 {
public:
    virtual ~IAudioInformation2() = default;

    // Reads the format and tags of a file (recognised by its content); a file
    // that cannot be read raises "cannot open "path": reason" and leaves what
    // was read before.
    virtual void ReadFile(const std::wstring& FileName) = 0;
    // Length of the file read last, in frames.
    virtual std::int64_t GetLength() = 0;
    // Writes the tags read last into another file (where its format has
    // tags: WAV, MP3, OGG, WMA; others are left as they are); the file is
    // replaced only when the new one is complete. A file that cannot be read
    // or written (missing, damaged, read-only, locked) raises "cannot write
    // tags into "path": reason" and is left as it was.
    virtual void WriteTags(const std::wstring& FileName) = 0;
    // true asks for silent work: the component shows no window of its own.
    // The engine never shows one, so the flag is kept and changes nothing.
    virtual void SetOptionFlag(bool Silent) = 0;
};
