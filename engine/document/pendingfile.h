// A file written beside its target under a temporary name and moved over the
// target only when complete, so that a failed or interrupted write leaves the
// target as it was. Used by every save of the engine. The file writer's
// recording mode writes in place instead: the target itself, so that what was
// recorded is there even when the program never completes the file.
#pragma once

#include <cstdint>
#include <cstdio>
#include <string>

class PendingFile {
public:
    // Creates the temporary file in the target's folder; raises
    // "cannot save "target": reason". In place: creates the target itself
    // (an existing file is replaced at once) and writes it unbuffered, so
    // that what Write accepted is with the system when it returns.
    explicit PendingFile(std::wstring target, bool inPlace = false);
    // Removes the temporary file unless Commit succeeded; a file written in
    // place stays as it is.
    ~PendingFile();
    PendingFile(const PendingFile&) = delete;
    PendingFile& operator=(const PendingFile&) = delete;

    const std::wstring& target() const { return target_; }
    // Raise "cannot save ...: reason" on a failure (a full disk, for one).
    void Write(const void* data, std::size_t size);
    void Seek(std::int64_t position);
    std::int64_t Tell();
    // Hands what is buffered to the system.
    void Flush();
    // Cuts the file at the current position.
    void Truncate();
    // Completes the file and gives it the target's name (in place: closes
    // it). With overwrite false an existing target raises instead.
    void Commit(bool overwrite);

private:
    [[noreturn]] void Fail(const std::wstring& reason);

    std::wstring target_;
    std::wstring temp_;
    std::FILE* file_ = nullptr;
    bool inPlace_ = false;
    bool committed_ = false;
};

// Moves a file over another (Win32, engine/document/filereplace.cpp); with overwrite
// an existing target is replaced in one step. Raises EAudioError with the
// system's reason.
void MoveFileOver(const std::wstring& from, const std::wstring& to, bool overwrite);
