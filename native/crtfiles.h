// The Windows C run-time's file calls that the audio decoder makes (wide
// paths, 64-bit offsets), for the native build, where they do not exist.
// Force-included into the decoder's sources by native/CMakeLists.txt, so the
// decoder's own code stays as the Windows build compiles it.
#pragma once

#include <cstdint>
#include <cstdio>

// Opens the file; paths are UTF-8 on this system.
std::FILE* _wfopen(const wchar_t* path, const wchar_t* mode);
int _fseeki64(std::FILE* file, std::int64_t offset, int origin);
std::int64_t _ftelli64(std::FILE* file);
// The system's text of an errno value.
const wchar_t* _wcserror(int code);
