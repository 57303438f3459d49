// The second PNG reader's core: TImageProperties and PngGraphicReader, which
// turns a PNG stream into device-independent pixels of 1, 4, 8, 24 or 32 bits
// through a TColorManager, reporting progress. It is the whole of TPNGGraphic
// but the bitmap it loads into: TGraphicLibGraphic (a TBitmap that owns the
// colour manager and properties) and TPNGGraphic copy the DibImage result
// into their bitmap, palette and transparency.
//
// Results by colour type: grey and grey with alpha as palette indices into a
// grey palette (alpha dropped), indexed as palette indices into the PLTE
// colours, RGB as 24-bit blue-green-red, RGBA as 32-bit blue-green-red-alpha
// with straight alpha. 16-bit samples are scaled by 255 div 65535. After a
// gAMA chunk, RGB(A) colours, PLTE entries and the grey palette are gamma
// corrected; alpha never is.
#pragma once

#include "imaging/GraphicColor.h"
#include "imaging/GraphicCompression.h"
#include "imaging/bytestream.h"
#include "imaging/dibimage.h"
#include "platform/graphics/colors.h"
#include "platform/rtl/sysutils.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

inline constexpr const wchar_t* SImageInvalidFormat = L"Cannot load image. Invalid or unexpected %s image format.";
inline constexpr const wchar_t* SImageCRCError = L"Cannot load image. CRC error found in %s file.";
inline constexpr const wchar_t* SImageCompressionError = L"Cannot load image. Compression error found in %s file.";
inline constexpr const wchar_t* SImageExtraCompressedData =
    L"Cannot load image. Extra compressed data found in %s file.";
inline constexpr const wchar_t* SImageInvalidPalette = L"Cannot load image. Palette in %s file is invalid.";
inline constexpr const wchar_t* SImageNotSupported = L"Cannot load image. %s not supported for %s files.";
inline constexpr const wchar_t* SImageCompressionScheme = L"The compression scheme is";
inline constexpr const wchar_t* SImageUnknownCriticalChunk =
    L"Cannot load PNG image. Unexpected but critical chunk detected.";
inline constexpr const wchar_t* SImageInvalidColorFormat = L"Invalid color format in %s file.";
inline constexpr const wchar_t* SImagePreparing = L"Preparing...";
inline constexpr const wchar_t* SImageTransfering = L"Transfering...";

enum ImagePropertyFlag : std::uint8_t {
    BigEndianSamples = 2,
    GammaUsed = 16,
};

enum TCompressionType : std::uint8_t { ctUnknown, ctLZ77 };

// What a reader learns of a picture before decoding it.
struct TImageProperties {
    std::uint8_t Flags = 0;  // ImagePropertyFlag bits
    std::uint32_t Width = 0;
    std::uint32_t Height = 0;
    ColourScheme Scheme = SchemeUnknown;
    std::uint8_t SampleBits = 0;
    std::uint8_t Samples = 0;
    std::uint8_t PixelBits = 0;
    TCompressionType Compression = ctUnknown;
    float StoredGamma = 1.0f;
    bool Interlaced = false;
    bool HasAlpha = false;
    std::uint8_t FilterMethod = 0;
};

// The stages of a progress report (the class library's psStarting,
// psRunning, psEnding).
enum class ProgressStage { Starting, Running, Ending };

struct ProgressRect {
    std::int32_t Left = 0, Top = 0, Right = 0, Bottom = 0;
    friend bool operator==(const ProgressRect&, const ProgressRect&) = default;
};

using ProgressHandler = std::function<void(ProgressStage stage, std::uint8_t percentDone, bool redrawNow,
                                           const ProgressRect& area, const std::wstring& message)>;

class PngGraphicReader {
public:
    // The colour manager and properties belong to the picture; the reader
    // uses them for every load.
    PngGraphicReader(TColorManager& colourManager, TImageProperties& properties);
    ~PngGraphicReader();
    PngGraphicReader(const PngGraphicReader&) = delete;
    PngGraphicReader& operator=(const PngGraphicReader&) = delete;

    // Whether more than 8 bytes remain and the next 8 are the PNG
    // signature; the position is restored.
    bool AcceptsStream(ByteSource& stream);
    // Reads the signature and header (and the gAMA value when there is one)
    // into the properties. False when they are not a PNG header of a picture
    // this reader can hold: no signature, no IHDR first, an IHDR shorter than
    // 13 bytes, a zero size, a side above 65535 pixels (as the first reader
    // refuses), or pixels of more than DibImage::MaxBytes. A
    // short read raises EInvalidGraphic SImageInvalidFormat, unless the file
    // ends inside or after its image data.
    bool ReadProperties(ByteSource& stream);
    // Decodes the PNG at the stream's position into image (which is emptied
    // first). Raises EInvalidGraphic with the messages above, formatted with
    // "PNG"; EGraphicCompression and EColorConversionError come from the
    // decoder and colour manager. Every load starts from a fresh colour
    // manager, so nothing (gamma table, descriptions) carries over from the
    // previous one. Rows the image data does not reach stay zero: a file
    // cut short inside its image data (or whose data chunks end before the
    // compressed stream does) loads the rows it holds without an error; one
    // that ends right after its whole image data is refused, as is a
    // compressed stream that ends inside a row.
    void LoadFromStream(ByteSource& stream, DibImage& image);

    // After a load: the colour of the transparent pixels (from tRNS), or
    // clNone; the bitmap is transparent when it is not clNone.
    TColor TransparencyColour() const { return transparencyColour_; }
    // After a load: the background colour the file names (bKGD), white
    // without one. The pixels do not show it.
    TColor FillColour() const { return fillColour_; }

    // Called with the load's progress reports.
    ProgressHandler OnProgress;

private:
    // A background or transparency value of the file, resolved to a colour
    // once the palette and gamma are known.
    struct KeyValue {
        enum Kind { None, PaletteIndex, Rgb } kind = None;
        std::uint32_t index = 0;
        std::uint8_t red = 0, green = 0, blue = 0;
    };

    void Progress(ProgressStage stage, std::uint8_t percent, bool redraw, const std::wstring& message);
    [[noreturn]] void RaiseInvalid(const wchar_t* message);
    void ReadExactly(void* buffer, std::size_t count);
    void NextChunkHeader();
    bool ReadChunkHeader();
    void NextDataChunkHeader();
    bool ChunkIs(const char* name) const;
    void LoadChunkData();
    void LoadDataChunk();
    void SkipChunk();
    std::int32_t PrepareColourSetup(std::uint8_t colorType, std::uint8_t bitDepth);
    KeyValue ReadKey(bool indexedToo);
    TColor ResolveKey(const KeyValue& key, bool gammaForRgb) const;
    void DecodeImage(DibImage& image);
    bool InflateRow(std::uint8_t* buffer, std::uint32_t count);

    TColorManager& colourManager_;
    TImageProperties& properties_;
    ByteSource* stream_ = nullptr;
    std::unique_ptr<TLZ77Decoder> inflater_;
    std::vector<std::uint8_t> chunkData_;
    const std::uint8_t* nextCompressed_ = nullptr;
    std::uint32_t chunkLength_ = 0;
    std::uint8_t chunkType_[4] = {};
    std::uint32_t runningCrc_ = 0;
    // The file ends inside the run of image data, or right after it.
    bool fileEnded_ = false;
    // The file ends inside a chunk of image data, or where the rows wanted
    // more of it.
    bool dataCut_ = false;
    std::int32_t pixelBytes_ = 1;
    std::uint8_t header_[13] = {};
    int bitCount_ = 0;
    TPaletteEntries resultPalette_;
    KeyValue transparencyKey_;
    KeyValue backgroundKey_;
    TColor transparencyColour_ = clNone;
    TColor fillColour_ = clWhite;
    ProgressRect progressArea_;
};
