// The byte layouts of a stored skin, without any window or picture object:
// the zlib block, the ".skn" frame around it and the parts of the inflated
// stream (see skindata.h for the layout). The skin container reads its
// pictures and text from the parts found here.
#pragma once

#include "platform/rtl/streams.h"
#include "platform/rtl/sysutils.h"

#include <cstddef>
#include <cstdint>
#include <vector>

// Damaged compressed data.
class ESkinDecompressionError : public Exception {
public:
    using Exception::Exception;
};
inline constexpr const wchar_t* SSkinDataError = L"Invalid compressed data";

// Deflates the whole of source, from its start, into dest at the best
// compression level.
void CompressStream(TMemoryStream* source, TStream* dest);
// Inflates source, from its start, in reads of 4096 bytes appended to dest.
// Damaged or cut data raises ESkinDecompressionError.
void DecompressStream(TStream* dest, TStream* source);

// Empties block, then reads a ".skn" frame from source's start: int32
// format (above 3: the block stays empty), int32 length, the block. A length
// that is negative or runs past the end raises EReadError "Stream read
// error" before anything is taken; so does a frame cut inside its fields.
void ReadSknFrame(TStream* source, TMemoryStream* block);
// int32 2, int32 length, the block.
void WriteSknFrame(TStream* dest, TMemoryStream* block);

// A range of the inflated stream.
struct TspByteRange {
    std::size_t Offset = 0;
    std::size_t Length = 0;
};

// The main pictures a version carries, in stream order.
enum TspMainPicture { spmpPicture, spmpInactivePicture, spmpMask, spmpRollUpPicture, spmpRollUpMask };
std::vector<TspMainPicture> MainPicturesOfVersion(std::int32_t version);

// The parts of an inflated stored skin.
struct TspStoredSkinParts {
    std::int32_t Version = 0;
    // Main pictures of the version, each with its BMP range (none when its
    // flag byte says empty).
    struct Main {
        TspMainPicture Which;
        bool Present = false;
        TspByteRange Bmp;
    };
    std::vector<Main> Mains;
    std::vector<TspByteRange> Pictures;
    TspByteRange Text;
};

// The length of the BMP file at data: its file-header size field, or all
// of size when that is 0. EInvalidGraphic "Bitmap image is not valid" when
// fewer than 18 bytes are left, the signature is not "BM", or the length is
// shorter than the headers or runs past size.
std::size_t StoredBmpLength(const std::uint8_t* data, std::size_t size);

// Splits an inflated stored skin. A version above 3 gives only the version.
// Cut fields raise EReadError; a picture that is not a BMP raises
// EInvalidGraphic.
TspStoredSkinParts SplitStoredSkin(const std::uint8_t* data, std::size_t size);
