#include "imaging/GraphicLib.h"
#include "imaging/pngfilter.h"
#include "platform/rtl/scopeguard.h"

#include <zlib.h>

#include <algorithm>
#include <cstring>
#include <exception>

namespace {

const std::uint8_t kSignature[8] = {0x89, 0x50, 0x4E, 0x47, 0x0D, 0x0A, 0x1A, 0x0A};

// The longest side either PNG reader takes, in pixels.
constexpr std::uint32_t kMaxSide = 65535;

// Adam7 passes: starting row and column, row and column steps, and the mask
// of the columns of each 8-pixel group a pass writes.
constexpr std::uint32_t kRowStart[7] = {0, 0, 4, 0, 2, 0, 1};
constexpr std::uint32_t kColumnStart[7] = {0, 4, 0, 2, 0, 1, 0};
constexpr std::uint32_t kRowStep[7] = {8, 8, 8, 4, 4, 2, 2};
constexpr std::uint32_t kColumnStep[7] = {8, 8, 4, 4, 2, 2, 1};
constexpr std::uint8_t kPassMask[7] = {0x80, 0x08, 0x88, 0x22, 0xAA, 0x55, 0xFF};

std::uint32_t BigEndian32(const std::uint8_t* p) {
    return (std::uint32_t(p[0]) << 24) | (std::uint32_t(p[1]) << 16) | (std::uint32_t(p[2]) << 8) | p[3];
}

std::uint32_t BigEndian16(const std::uint8_t* p) { return (std::uint32_t(p[0]) << 8) | p[1]; }

// MulDiv (number, numerator, denominator) for non-negative values.
std::uint8_t Percent(std::uint32_t y, std::uint32_t height) {
    return static_cast<std::uint8_t>(std::min<std::uint64_t>((std::uint64_t(y) * 200 + height) / (2 * height), 255));
}

// Bits per pixel of the bitmap a colour type becomes (an upper bound for
// grey and indexed pictures).
int BitmapBits(std::uint8_t colorType) { return colorType == 2 ? 24 : colorType == 6 ? 32 : 8; }

}  // namespace

PngGraphicReader::PngGraphicReader(TColorManager& colourManager, TImageProperties& properties)
    : colourManager_(colourManager), properties_(properties) {}

PngGraphicReader::~PngGraphicReader() = default;

// ---------------------------------------------------------------------------
// Chunk primitives
// ---------------------------------------------------------------------------

void PngGraphicReader::RaiseInvalid(const wchar_t* message) { throw EInvalidGraphic(Format(message, {L"PNG"})); }

// Every read of the file must be whole: a stream that ends early is not a
// picture this reader accepts.
void PngGraphicReader::ReadExactly(void* buffer, std::size_t count) {
    if (count > 0 && stream_->Read(buffer, count) != count) RaiseInvalid(SImageInvalidFormat);
}

void PngGraphicReader::NextChunkHeader() {
    if (!ReadChunkHeader()) RaiseInvalid(SImageInvalidFormat);
}

bool PngGraphicReader::ReadChunkHeader() {
    std::uint8_t head[8];
    if (stream_->Read(head, 8) != 8) {
        chunkLength_ = 0;
        std::memset(chunkType_, 0, 4);
        return false;
    }
    chunkLength_ = BigEndian32(head);
    std::memcpy(chunkType_, head + 4, 4);
    runningCrc_ = static_cast<std::uint32_t>(crc32(0, chunkType_, 4));
    return true;
}

// Chunk types are compared as spelled: the case of each letter is part of
// the type (an "iDAT" chunk is an unknown ancillary one, not image data).
bool PngGraphicReader::ChunkIs(const char* name) const { return std::memcmp(chunkType_, name, 4) == 0; }

void PngGraphicReader::LoadChunkData() {
    // The announced data and CRC must be in the stream before anything is
    // allocated for them.
    if (std::uint64_t(chunkLength_) + 4 > stream_->Remaining()) RaiseInvalid(SImageInvalidFormat);
    chunkData_.resize(chunkLength_);
    ReadExactly(chunkData_.data(), chunkLength_);
    std::uint8_t crc[4];
    ReadExactly(crc, 4);
    if (chunkLength_ > 0) runningCrc_ = static_cast<std::uint32_t>(crc32(runningCrc_, chunkData_.data(), chunkLength_));
    if (BigEndian32(crc) != runningCrc_) RaiseInvalid(SImageCRCError);
}

// The file may end inside a chunk of image data (cut short): the bytes it
// holds are the chunk's data, unchecked, and nothing follows. No more is
// allocated than the file holds.
void PngGraphicReader::LoadDataChunk() {
    if (std::uint64_t(chunkLength_) + 4 <= stream_->Remaining()) {
        LoadChunkData();
        return;
    }
    if (chunkLength_ > 0x7FFFFFFFu) RaiseInvalid(SImageInvalidFormat);
    chunkLength_ = static_cast<std::uint32_t>(std::min<std::uint64_t>(chunkLength_, stream_->Remaining()));
    chunkData_.resize(chunkLength_);
    ReadExactly(chunkData_.data(), chunkLength_);
    fileEnded_ = dataCut_ = true;
}

// The header of the chunk after one of image data; none (the current chunk
// is then no chunk) when the file ends there.
void PngGraphicReader::NextDataChunkHeader() {
    if (fileEnded_ || !ReadChunkHeader()) {
        fileEnded_ = true;
        chunkLength_ = 0;
        std::memset(chunkType_, 0, 4);
    }
}

void PngGraphicReader::SkipChunk() {
    if (std::uint64_t(chunkLength_) + 4 > stream_->Remaining()) RaiseInvalid(SImageInvalidFormat);
    stream_->Seek(stream_->Position() + chunkLength_ + 4);
}

void PngGraphicReader::Progress(ProgressStage stage, std::uint8_t percent, bool redraw, const std::wstring& message) {
    if (OnProgress) OnProgress(stage, percent, redraw, progressArea_, message);
}

// ---------------------------------------------------------------------------
// Properties
// ---------------------------------------------------------------------------

bool PngGraphicReader::AcceptsStream(ByteSource& stream) {
    std::uint64_t position = stream.Position();
    bool accepted = false;
    if (stream.Remaining() > 8) {
        std::uint8_t signature[8];
        accepted = stream.Read(signature, 8) == 8 && std::memcmp(signature, kSignature, 8) == 0;
    }
    stream.Seek(position);
    return accepted;
}

bool PngGraphicReader::ReadProperties(ByteSource& stream) {
    properties_ = TImageProperties{};
    stream_ = &stream;
    std::uint8_t signature[8];
    ReadExactly(signature, 8);
    if (std::memcmp(signature, kSignature, 8) != 0) return false;
    NextChunkHeader();
    if (!ChunkIs("IHDR")) return false;
    properties_.Flags |= BigEndianSamples;
    LoadChunkData();
    if (chunkLength_ < 13) return false;
    const std::uint8_t* h = chunkData_.data();
    properties_.Width = BigEndian32(h);
    properties_.Height = BigEndian32(h + 4);
    if (properties_.Width == 0 || properties_.Height == 0) return false;
    // Sides the first reader refuses are refused here too, before any
    // bitmap is made for them.
    if (properties_.Width > kMaxSide || properties_.Height > kMaxSide) return false;
    std::uint8_t bitDepth = h[8], colorType = h[9];
    // The bitmap must be one that can be allocated.
    std::uint64_t stride = DibImage::StrideFor(properties_.Width, BitmapBits(colorType));
    if (stride > DibImage::MaxBytes / properties_.Height) return false;

    properties_.Compression = h[10] == 0 ? ctLZ77 : ctUnknown;
    properties_.SampleBits = bitDepth;
    switch (colorType) {
        case 0: properties_.Scheme = SchemeGrey; properties_.Samples = 1; break;
        case 2: properties_.Scheme = SchemeRGB; properties_.Samples = 3; break;
        case 3: properties_.Scheme = SchemeIndexed; properties_.Samples = 1; break;
        case 4: properties_.Scheme = SchemeGreyAlpha; properties_.Samples = 2; break;
        case 6: properties_.Scheme = SchemeRGBA; properties_.Samples = 4; break;
        default: properties_.Scheme = SchemeUnknown; properties_.Samples = 1; break;
    }
    properties_.PixelBits = static_cast<std::uint8_t>(properties_.Samples * bitDepth);
    properties_.FilterMethod = h[11];
    properties_.Interlaced = h[12] != 0;
    properties_.HasAlpha = properties_.Scheme == SchemeGreyAlpha || properties_.Scheme == SchemeRGBA ||
                           properties_.Scheme == SchemeBGRA;
    // A file cut short inside its image data ends the scan there.
    bool dataSeen = false;
    for (;;) {
        if (!ReadChunkHeader()) {
            if (dataSeen) return true;
            RaiseInvalid(SImageInvalidFormat);
        }
        if (ChunkIs("gAMA")) {
            LoadChunkData();
            // A gAMA chunk of another length than 4 is ignored, as if absent.
            if (chunkLength_ == 4)
                properties_.StoredGamma = static_cast<float>(BigEndian32(chunkData_.data()) / 100000.0);
            return true;
        }
        if (ChunkIs("IDAT")) {
            dataSeen = true;
            if (chunkLength_ <= 0x7FFFFFFFu && std::uint64_t(chunkLength_) + 4 > stream_->Remaining()) return true;
        }
        SkipChunk();
        if (ChunkIs("IEND")) return true;
    }
}

// ---------------------------------------------------------------------------
// Colour set-up
// ---------------------------------------------------------------------------

std::int32_t PngGraphicReader::PrepareColourSetup(std::uint8_t colorType, std::uint8_t bitDepth) {
    TColorManager& cm = colourManager_;
    auto describe = [&](ColourScheme source, std::uint8_t sourceSamples, ColourScheme target,
                        std::uint8_t targetSamples, std::uint8_t targetBits) {
        cm.SetSourceScheme(source);
        cm.SetSourceSamples(sourceSamples);
        cm.SetSourceSampleBits(bitDepth);
        cm.SetTargetScheme(target);
        cm.SetTargetSamples(targetSamples);
        cm.SetTargetSampleBits(targetBits);
    };
    switch (colorType) {
        case 0:
            if (bitDepth == 1 || bitDepth == 2 || bitDepth == 4 || bitDepth == 8 || bitDepth == 16) {
                describe(SchemeGrey, 1, SchemeGrey, 1, bitDepth == 2 ? 4 : bitDepth == 16 ? 8 : bitDepth);
                bitCount_ = cm.PixelFormatFor(1);
                resultPalette_ = cm.CreateGrayscalePalette(false);
                return (bitDepth + 7) / 8;
            }
            break;
        case 2:
            if (bitDepth == 8 || bitDepth == 16) {
                describe(SchemeRGB, 3, SchemeBGR, 3, 8);
                bitCount_ = 24;
                return bitDepth * 3 / 8;
            }
            break;
        case 3:
            if (bitDepth == 1 || bitDepth == 2 || bitDepth == 4 || bitDepth == 8) {
                describe(SchemeIndexed, 1, SchemeIndexed, 1, bitDepth == 2 ? 4 : bitDepth);
                bitCount_ = cm.PixelFormatFor(1);
                return 1;
            }
            break;
        case 4:
            if (bitDepth == 8 || bitDepth == 16) {
                describe(SchemeGreyAlpha, 2, SchemeIndexed, 1, 8);
                bitCount_ = 8;
                resultPalette_ = cm.CreateGrayscalePalette(false);
                return bitDepth * 2 / 8;
            }
            break;
        case 6:
            if (bitDepth == 8 || bitDepth == 16) {
                describe(SchemeRGBA, 4, SchemeBGRA, 4, 8);
                bitCount_ = 32;
                return bitDepth * 4 / 8;
            }
            break;
        default:
            break;
    }
    RaiseInvalid(SImageInvalidColorFormat);
}

// A bKGD or tRNS value of the file: grey (and, for bKGD, indexed) pictures
// give the palette index it selects, scaled as the pixels are; RGB pictures
// a colour. A chunk too short for its colour type gives nothing.
PngGraphicReader::KeyValue PngGraphicReader::ReadKey(bool indexedToo) {
    KeyValue key;
    std::uint8_t colorType = header_[9], bitDepth = header_[8];
    const std::uint8_t* d = chunkData_.data();
    auto scale = [&](std::uint32_t v) -> std::uint32_t {
        if (bitDepth == 16) return v * 255 / 65535;
        return v & 0xFF;
    };
    switch (colorType) {
        case 0:
        case 4:
            if (chunkLength_ < 2) break;
            key.kind = KeyValue::PaletteIndex;
            key.index = bitDepth == 2 ? BigEndian16(d) * 15 / 3 : scale(BigEndian16(d));
            break;
        case 2:
        case 6:
            if (chunkLength_ < 6) break;
            key.kind = KeyValue::Rgb;
            key.red = static_cast<std::uint8_t>(scale(BigEndian16(d)));
            key.green = static_cast<std::uint8_t>(scale(BigEndian16(d + 2)));
            key.blue = static_cast<std::uint8_t>(scale(BigEndian16(d + 4)));
            break;
        default:
            if (!indexedToo || chunkLength_ < 1) break;
            // A 2-bit index v is held as 4-bit index 5 x v (see DecodeImage).
            key.kind = KeyValue::PaletteIndex;
            key.index = bitDepth == 2 ? d[0] * 5u : d[0];
            break;
    }
    return key;
}

// The colour a key stands for in the decoded picture: the palette colour of
// an index (clNone outside the palette), an RGB value as is or through
// the gamma table as the pixels go.
TColor PngGraphicReader::ResolveKey(const KeyValue& key, bool gammaForRgb) const {
    switch (key.kind) {
        case KeyValue::PaletteIndex:
            if (key.index >= resultPalette_.size() || key.index >= (1u << bitCount_)) return clNone;
            return MakeColor(resultPalette_[key.index].Red, resultPalette_[key.index].Green,
                             resultPalette_[key.index].Blue);
        case KeyValue::Rgb: {
            bool gamma = gammaForRgb && (colourManager_.TargetFlags & GammaCorrect);
            const auto& table = colourManager_.GammaTable();
            return gamma ? MakeColor(table[key.red], table[key.green], table[key.blue]) : MakeColor(key.red, key.green, key.blue);
        }
        default:
            return clNone;
    }
}

// ---------------------------------------------------------------------------
// Loading
// ---------------------------------------------------------------------------

void PngGraphicReader::LoadFromStream(ByteSource& stream, DibImage& image) {
    image.Clear();
    std::uint64_t start = stream.Position();
    inflater_.reset();
    stream_ = &stream;
    colourManager_ = TColorManager();
    if (!ReadProperties(stream)) RaiseInvalid(SImageInvalidFormat);

    stream.Seek(start + 8);
    progressArea_ = ProgressRect{0, 0, static_cast<std::int32_t>(properties_.Width), 1};
    Progress(ProgressStage::Starting, 0, false, SImagePreparing);

    resultPalette_.clear();
    transparencyKey_ = KeyValue{};
    backgroundKey_ = KeyValue{};
    transparencyColour_ = clNone;
    fillColour_ = clWhite;
    bitCount_ = 0;
    pixelBytes_ = 1;
    fileEnded_ = false;
    dataCut_ = false;
    chunkData_.clear();
    colourManager_.SourceFlags = SwapBytes;

    // The inflater and chunk buffer go, and the end is reported, however
    // the load ends; while an error unwinds, a failure here is dropped so
    // that the first error is the one reported.
    const TScopeGuard cleanup([this] {
        {
            const TScopeGuard release([this] {
                inflater_.reset();
                chunkData_ = {};
            });
            if (inflater_) inflater_->EndDecode();
        }
        Progress(ProgressStage::Ending, 0, false, L"");
    });

    NextChunkHeader();
    LoadChunkData();
    if (chunkLength_ < 13) RaiseInvalid(SImageInvalidFormat);
    std::memcpy(header_, chunkData_.data(), 13);
    if (properties_.Compression != ctLZ77)
        throw EInvalidGraphic(Format(SImageNotSupported, {SImageCompressionScheme, L"PNG"}));
    inflater_ = std::make_unique<TLZ77Decoder>(Z_PARTIAL_FLUSH, false);
    inflater_->BeginDecode();

    bool decoded = false, paletteSeen = false;
    for (;;) {
        NextChunkHeader();
        // At most one palette. (A second header, like any critical chunk
        // this reader does not take, is refused below, where it is met:
        // before the image data is decoded for a header before it.)
        if (ChunkIs("PLTE") && paletteSeen) RaiseInvalid(SImageInvalidPalette);
        if (ChunkIs("IDAT") && !decoded) {
            Progress(ProgressStage::Ending, 0, false, L"");
            DecodeImage(image);
            decoded = true;
            // A file cut short inside its image data is over: its picture is
            // the rows it holds. One that ends right after its whole image
            // data lacks its end.
            if (dataCut_) break;
            if (fileEnded_) RaiseInvalid(SImageInvalidFormat);
            // The chunk after the image data is handled as any other below.
        } else if (ChunkIs("PLTE")) {
            paletteSeen = true;
            if (chunkLength_ % 3 != 0) RaiseInvalid(SImageInvalidPalette);
            LoadChunkData();
            if (header_[9] == 3) {
                pixelBytes_ = PrepareColourSetup(3, header_[8]);
                int colours = static_cast<int>(std::min<std::uint32_t>(chunkLength_ / 3, 256));
                resultPalette_ = colourManager_.CreateColorPalette({chunkData_.data()}, 0, colours, false);
                // 2-bit indices are widened to 4 bits as 5 x v, so the
                // colours move to the entries those values pick.
                if (header_[8] == 2) {
                    TPaletteEntries spread(16);
                    for (std::size_t i = 0; i < resultPalette_.size() && i < 4; ++i) spread[5 * i] = resultPalette_[i];
                    resultPalette_ = std::move(spread);
                }
            }
            continue;
        } else if (ChunkIs("gAMA")) {
            LoadChunkData();
            if (chunkLength_ == 4) {
                colourManager_.SetGamma(static_cast<float>(BigEndian32(chunkData_.data()) / 100000.0), 2.2f);
                colourManager_.TargetFlags |= GammaCorrect;
                properties_.Flags |= GammaUsed;
            }
            continue;
        } else if (ChunkIs("bKGD")) {
            LoadChunkData();
            backgroundKey_ = ReadKey(true);
            continue;
        } else if (ChunkIs("tRNS")) {
            LoadChunkData();
            if (header_[9] == 0 || header_[9] == 2) transparencyKey_ = ReadKey(false);
            continue;
        }
        SkipChunk();
        if (ChunkIs("IEND")) break;
        // A second run of image data is as unexpected as any unknown
        // critical chunk.
        if ((chunkType_[0] & 0x20) == 0) RaiseInvalid(SImageUnknownCriticalChunk);
    }
    // A file without image data holds no picture.
    if (!decoded) RaiseInvalid(SImageInvalidFormat);
}

void PngGraphicReader::DecodeImage(DibImage& image) {
    Progress(ProgressStage::Starting, 0, false, SImageTransfering);
    std::uint8_t bitDepth = header_[8], colorType = header_[9];
    if (bitCount_ == 0) pixelBytes_ = PrepareColourSetup(colorType, bitDepth);

    std::uint32_t width = properties_.Width, height = properties_.Height;
    std::uint64_t samplesFactor = bitDepth == 16 ? pixelBytes_ / 2 : pixelBytes_;
    std::uint64_t rowBytes = (std::uint64_t(width) * bitDepth + 7) / 8 * samplesFactor + 1;
    std::vector<std::uint8_t> current, previous;
    if (!AllocateZeroed(current, rowBytes) || !AllocateZeroed(previous, rowBytes)) OutOfMemoryError();
    if (!image.Allocate(width, height, bitCount_)) OutOfMemoryError();

    // Palette and transparency: keys of the file resolve to the colours the
    // pixels get. The pixels start zero, and the rows the image data does
    // not reach stay so.
    if (bitCount_ <= 8) {
        std::size_t entries = std::min<std::size_t>(resultPalette_.size(), std::size_t(1) << bitCount_);
        image.ColourTable.resize(entries);
        for (std::size_t i = 0; i < entries; ++i)
            image.ColourTable[i] = RgbQuad{resultPalette_[i].Blue, resultPalette_[i].Green, resultPalette_[i].Red, 0};
    }
    TColor background = ResolveKey(backgroundKey_, false);
    if (background != clNone) fillColour_ = background;
    transparencyColour_ = ResolveKey(transparencyKey_, true);

    const auto unfilter = [&](std::uint32_t n) {
        UnfilterPngRow(current.data(), previous.data(), static_cast<std::uint32_t>(pixelBytes_), n);
    };

    if (!properties_.Interlaced) {
        std::uint32_t n = static_cast<std::uint32_t>(rowBytes);
        for (std::uint32_t y = 0; y < height; ++y) {
            // Image data that ends before the picture leaves the rest of the
            // rows zero.
            if (!InflateRow(current.data(), n)) break;
            unfilter(n - 1);
            colourManager_.ConvertRow({current.data() + 1}, image.Row(y), width, 0xFF);
            Progress(ProgressStage::Running, Percent(y, height), true, L"");
            progressArea_.Top += 1;
            progressArea_.Bottom += 1;
            std::swap(current, previous);
        }
    } else {
        bool ended = false;
        for (int pass = 0; pass < 7 && !ended; ++pass) {
            if (kColumnStart[pass] >= width) continue;
            std::uint64_t passWidth = (width + kColumnStep[pass] - kColumnStart[pass] - 1) / kColumnStep[pass];
            auto n = static_cast<std::uint32_t>((passWidth * bitDepth + 7) / 8 * samplesFactor + 1);
            std::fill(previous.begin(), previous.end(), std::uint8_t(0));
            for (std::uint32_t y = kRowStart[pass]; y < height;) {
                if (!InflateRow(current.data(), n)) {
                    ended = true;
                    break;
                }
                unfilter(n - 1);
                colourManager_.ConvertRow({current.data() + 1}, image.Row(y), width, kPassMask[pass]);
                std::swap(current, previous);
                y += kRowStep[pass];
                if (pass == 6) {
                    Progress(ProgressStage::Running, Percent(std::min(y, height), height), true, L"");
                    progressArea_.Top += 1;
                    progressArea_.Bottom += 1;
                }
            }
        }
    }
    // The rest of the image data is read (and checked), not used.
    while (ChunkIs("IDAT")) {
        LoadDataChunk();
        NextDataChunkHeader();
    }
}

bool PngGraphicReader::InflateRow(std::uint8_t* buffer, std::uint32_t count) {
    std::uint8_t* dest = buffer;
    std::uint8_t* end = buffer + count;
    while (dest < end) {
        if (inflater_->UnconsumedInput() == 0) {
            std::uint32_t size = 0;
            while (size == 0) {
                if (!ChunkIs("IDAT")) {
                    // The rows want more than a file cut short holds.
                    if (fileEnded_) dataCut_ = true;
                    return false;
                }
                LoadDataChunk();
                nextCompressed_ = chunkData_.data();
                size = chunkLength_;
                NextDataChunkHeader();
            }
            inflater_->Decode(nextCompressed_, dest, static_cast<std::int32_t>(size),
                              static_cast<std::int32_t>(end - dest));
        } else {
            inflater_->Decode(nextCompressed_, dest, static_cast<std::int32_t>(inflater_->UnconsumedInput()),
                              static_cast<std::int32_t>(end - dest));
        }
        int result = inflater_->ZLibResult();
        if (result == Z_STREAM_END) {
            if (dest < end || inflater_->UnconsumedInput() > 0) RaiseInvalid(SImageExtraCompressedData);
            return true;
        }
        if (result != Z_OK) RaiseInvalid(SImageCompressionError);
    }
    return true;
}
