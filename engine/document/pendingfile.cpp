/*
 * Wraps one stdio stream and turns failures to open, write, seek or commit into an EAudioError
 * that names the target, even when the temporary file is what failed. The constructor opens the
 * stream or throws, so the other methods use file_ unchecked. Commit closes it and must be the
 * last call before destruction.
 */
#include "engine/document/pendingfile.h"

#include <cerrno>
#include <cstring>
#include <ctime>
#include <io.h>

#include "engine/audiotypes.h"

namespace {

EAudioError CannotSave(const std::wstring& path, const std::wstring& reason) {
    return EAudioError(L"cannot save \"%s\": %s", {path, reason});
}

}  // namespace

PendingFile::PendingFile(std::wstring target, bool inPlace) : target_(std::move(target)), inPlace_(inPlace) {
    if (inPlace_) {
        file_ = _wfopen(target_.c_str(), L"wb");
        if (!file_) throw CannotSave(target_, _wcserror(errno));
        std::setvbuf(file_, nullptr, _IONBF, 0);
        return;
    }
    static unsigned counter = 0;
    // A name already taken only advances the counter, while a failed open throws at once. Time
    // bits 1a2b and counter 1 give "a.wav.~1a2b1.tmp".
    for (int attempt = 0; attempt < 100 && !file_; ++attempt) {
        ++counter;
        temp_ = target_ + Format(L".~%x%x.tmp", {static_cast<unsigned>(std::time(nullptr)) & 0xFFFFu, counter});
        if (_waccess(temp_.c_str(), 0) == 0) continue;
        file_ = _wfopen(temp_.c_str(), L"wb");
        if (!file_) throw CannotSave(target_, _wcserror(errno));
    }
    if (!file_) throw CannotSave(target_, L"no temporary file can be made beside it");
    std::setvbuf(file_, nullptr, _IOFBF, 1 << 20);
}

PendingFile::~PendingFile() {
    // Closing comes first because Windows won't remove a file the C runtime still holds open.
    if (file_) std::fclose(file_);
    if (!committed_ && !inPlace_) _wremove(temp_.c_str());
}

void PendingFile::Fail(const std::wstring& reason) { throw CannotSave(target_, reason); }

void PendingFile::Write(const void* data, std::size_t size) {
    if (size == 0) return;
    if (std::fwrite(data, 1, size, file_) != size)
        Fail(L"writing failed (" + std::wstring(_wcserror(errno)) + L")");
}

void PendingFile::Seek(std::int64_t position) {
    if (_fseeki64(file_, position, SEEK_SET) != 0) Fail(L"writing failed");
}

std::int64_t PendingFile::Tell() { return _ftelli64(file_); }

void PendingFile::Flush() {
    if (std::fflush(file_) != 0) Fail(L"writing failed (" + std::wstring(_wcserror(errno)) + L")");
}

void PendingFile::Truncate() {
    // _chsize_s works beneath the stdio buffer, so bytes still buffered would land after the cut.
    Flush();
    if (_chsize_s(_fileno(file_), _ftelli64(file_)) != 0)
        Fail(L"writing failed (" + std::wstring(_wcserror(errno)) + L")");
}

void PendingFile::Commit(bool overwrite) {
    const bool flushed = std::fflush(file_) == 0;
    const bool closed = std::fclose(file_) == 0;
    // Cleared before any throw, so the destructor can't close the stream twice.
    file_ = nullptr;
    if (!flushed || !closed) Fail(L"writing failed (" + std::wstring(_wcserror(errno)) + L")");
    if (inPlace_) {
        committed_ = true;
        return;
    }
    try {
        // If the move throws, committed_ stays false and the destructor removes the temporary
        // file.
        MoveFileOver(temp_, target_, overwrite);
    } catch (const EAudioError& e) {
        Fail(e.Message());
    }
    committed_ = true;
}
