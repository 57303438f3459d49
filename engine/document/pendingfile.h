// A file written beside its target under a temporary name and moved over the
// target only when complete, so that a failed or interrupted write leaves the
// target as it was. Used by every save of the engine.
#pragma once

#include <cstdint>
#include <cstdio>
#include <string>

class PendingFile {
public:
    // Creates the temporary file in the target's folder; raises
    // "cannot save "target": reason".
    explicit PendingFile(std::wstring target);
    // Removes the temporary file unless Commit succeeded.
    ~PendingFile();
    PendingFile(const PendingFile&) = delete;
    PendingFile& operator=(const PendingFile&) = delete;

    const std::wstring& target() const { return target_; }
    // Raise "cannot save ...: reason" on a failure (a full disk, for one).
    void Write(const void* data, std::size_t size);
    void Seek(std::int64_t position);
    std::int64_t Tell();
    // Completes the file and gives it the target's name. With overwrite false
    // an existing target raises instead.
    void Commit(bool overwrite);

private:
    [[noreturn]] void Fail(const std::wstring& reason);

    std::wstring target_;
    std::wstring temp_;
    std::FILE* file_ = nullptr;
    bool committed_ = false;
};

// Moves a file over another (Win32, engine/document/filereplace.cpp); with overwrite
// an existing target is replaced in one step. Raises EAudioError with the
// system's reason.
void MoveFileOver(const std::wstring& from, const std::wstring& to, bool overwrite);
