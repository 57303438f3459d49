// The file-stream routines of the MIME utilities: they need the class
// library's file streams, which the portable build of the codings has not.
#include "cdnet/netmimeutils.h"

#include "platform/rtl/streams.h"

TFileStream* CreateFileStream(const std::wstring& fileName, std::uint32_t mode) {
    return new TFileStream(fileName, mode);
}

void FreeFileStream(TFileStream*& stream) {
    TObject::Free(stream);
    stream = nullptr;
}
