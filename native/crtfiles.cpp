/*
 * Maps the Windows C run-time's file calls onto their POSIX counterparts, converting wide text to
 * UTF-8 and back.
 */
#include "native/crtfiles.h"

#include <sys/types.h>

#include <cstring>
#include <string>

#include "platform/rtl/sysutils.h"

std::FILE* _wfopen(const wchar_t* path, const wchar_t* mode) {
    return std::fopen(UTF8Encode(path).c_str(), UTF8Encode(mode).c_str());
}

int _fseeki64(std::FILE* file, std::int64_t offset, int origin) {
    return fseeko(file, static_cast<off_t>(offset), origin);
}

std::int64_t _ftelli64(std::FILE* file) { return ftello(file); }

const wchar_t* _wcserror(int code) {
    // The returned pointer holds until this thread's next call.
    thread_local std::wstring text;
    text = UTF8Decode(std::strerror(code));
    return text.c_str();
}
