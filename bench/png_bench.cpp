// bench_png: times the three PNG readers on large pictures.
//
//   bench_png make FOLDER   writes the benchmark's pictures into FOLDER
//   bench_png time FILE...  decodes each file with each reader, best of 5
//
// The pictures are made with the PNG encoder from a synthetic image that
// compresses about as a photograph does (smooth shading with fine noise),
// every filter allowed so that the readers undo all of them:
//
//   rgba_idat64k.png   4000 x 3000 RGBA, IDAT chunks of at most 65535 bytes
//   rgba_one_idat.png  the same picture in one IDAT chunk
//   rgb_adam7.png      4000 x 3000 RGB, interlaced
//   pixel.png          1 x 1 RGBA, for timing a decoder's start-up
//
// "time" reads each file into memory first and times only the decode: reader
// 1 is PngImageCore::LoadFromStream, reader 2 PngGraphicReader::LoadFromStream
// into a DibImage, reader 3 the skin library's TspPngImage (its pixels in a
// DIB section). It prints one line per file:
//
//   FILE READER1_MS READER2_MS READER3_MS IDAT_CHUNKS LARGEST_IDAT_BYTES
//
// and fails when the readers disagree on a pixel. bench/png.sh runs it
// beside ImageMagick.
#include "imaging/GraphicLib.h"
#include "imaging/pngimage.h"
#include "imaging/sppngimage_graphic.h"
#include "platform/rtl/streams.h"
#include "platform/rtl/sysutils.h"

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <functional>
#include <limits>
#include <memory>
#include <string>
#include <vector>

namespace {

constexpr std::uint32_t kWidth = 4000;
constexpr std::uint32_t kHeight = 3000;
constexpr int kRuns = 5;

std::uint8_t Clamp8(int v) { return static_cast<std::uint8_t>(std::clamp(v, 0, 255)); }

// A small deterministic noise source (xorshift32).
class Noise {
public:
    // A value in -amplitude..amplitude.
    int Next(int amplitude) {
        state_ ^= state_ << 13;
        state_ ^= state_ >> 17;
        state_ ^= state_ << 5;
        return static_cast<int>(state_ % std::uint32_t(2 * amplitude + 1)) - amplitude;
    }

private:
    std::uint32_t state_ = 0x9E3779B9u;
};

// Smooth shading along one axis: a sum of slow sines, -scale..scale.
std::vector<int> Shading(std::uint32_t n, double f1, double f2, double phase, int scale) {
    std::vector<int> v(n);
    for (std::uint32_t i = 0; i < n; ++i)
        v[i] = static_cast<int>(scale * (0.6 * std::sin(i * f1 + phase) + 0.4 * std::sin(i * f2 + 2 * phase)));
    return v;
}

// Writes a picture of width x height (colour type 2 or 6) with the encoder.
std::string EncodePicture(std::uint32_t width, std::uint32_t height, std::uint8_t colourType, bool interlaced,
                          std::uint32_t idatLimit) {
    PngImageCore png;
    auto* header = static_cast<TChunkIHDR*>(png.ChunkList.AppendEntry(std::make_unique<TChunkIHDR>(&png)));
    header->Width = width;
    header->Height = height;
    header->BitDepth = 8;
    header->ColorType = colourType;
    header->PrepareBitmap();

    // Per-channel shading along x and y plus noise.
    std::vector<int> cx[4], cy[4];
    for (int c = 0; c < 4; ++c) {
        cx[c] = Shading(width, 0.0021 + 0.0007 * c, 0.013 + 0.002 * c, 0.7 * c, 70);
        cy[c] = Shading(height, 0.0017 + 0.0005 * c, 0.011 + 0.003 * c, 1.3 * c, 50);
    }
    Noise noise;
    for (std::uint32_t y = 0; y < height; ++y) {
        std::uint8_t* row = header->RowAddress(y);
        std::uint8_t* alpha = header->AlphaRowAddress(y);
        for (std::uint32_t x = 0; x < width; ++x) {
            for (int c = 0; c < 3; ++c) row[3 * x + c] = Clamp8(128 + cx[c][x] + cy[c][y] + noise.Next(5));
            // Alpha: large opaque and clear areas with soft borders between.
            if (alpha) alpha[x] = Clamp8(128 + 3 * (cx[3][x] + cy[3][y]) + noise.Next(2));
        }
    }
    png.ChunkList.AppendEntry(std::make_unique<TChunkIDAT>(&png));
    png.ChunkList.AppendEntry(std::make_unique<TChunkIEND>(&png));
    png.Interlacing = interlaced ? 1 : 0;
    png.FilterSet = fkNone | fkSub | fkUp | fkAverage | fkPaeth;
    png.DeflateLevel = 6;
    png.SetIdatLimit(idatLimit);
    StringSink sink;
    png.SaveToStream(sink);
    return std::move(sink.Bytes);
}

void WriteFile(const std::wstring& name, const std::string& bytes) {
    TFileStream file(name, fmCreate);
    file.WriteBuffer(bytes.data(), static_cast<int>(bytes.size()));
}

std::string ReadFile(const std::wstring& name) {
    TFileStream file(name, fmOpenRead | fmShareDenyWrite);
    std::string bytes(static_cast<std::size_t>(file.Size()), '\0');
    file.ReadBuffer(bytes.data(), static_cast<int>(bytes.size()));
    return bytes;
}

int Make(const std::wstring& folder) {
    std::wstring base = folder;
    if (!base.empty() && base.back() != L'\\' && base.back() != L'/') base += L'\\';
    // One IDAT needs room for the whole compressed stream.
    const std::uint32_t oneChunk = kWidth * kHeight * 4 + kHeight + (1u << 20);
    struct Picture {
        const wchar_t* name;
        std::uint32_t width, height;
        std::uint8_t colourType;
        bool interlaced;
        std::uint32_t idatLimit;
    } pictures[] = {
        {L"rgba_idat64k.png", kWidth, kHeight, 6, false, 65535},
        {L"rgba_one_idat.png", kWidth, kHeight, 6, false, oneChunk},
        {L"rgb_adam7.png", kWidth, kHeight, 2, true, 65535},
        {L"pixel.png", 1, 1, 6, false, 65535},
    };
    for (const Picture& p : pictures) {
        std::string bytes = EncodePicture(p.width, p.height, p.colourType, p.interlaced, p.idatLimit);
        WriteFile(base + p.name, bytes);
        std::printf("made %s (%zu bytes)\n", UTF8Encode(p.name).c_str(), bytes.size());
    }
    return 0;
}

// The number of IDAT chunks of a PNG file and the largest one's length.
void CountIdat(const std::string& png, std::uint32_t& count, std::uint32_t& largest) {
    count = largest = 0;
    for (std::size_t at = 8; at + 12 <= png.size();) {
        auto b = [&](std::size_t i) { return static_cast<std::uint32_t>(static_cast<std::uint8_t>(png[at + i])); };
        std::uint32_t length = (b(0) << 24) | (b(1) << 16) | (b(2) << 8) | b(3);
        if (png.compare(at + 4, 4, "IDAT") == 0) {
            ++count;
            largest = std::max(largest, length);
        }
        at += 12 + std::size_t(length);
    }
}

// The best of kRuns timings of f, in milliseconds.
double BestOf(const std::function<void()>& f) {
    double best = std::numeric_limits<double>::max();
    for (int i = 0; i < kRuns; ++i) {
        auto start = std::chrono::steady_clock::now();
        f();
        std::chrono::duration<double, std::milli> took = std::chrono::steady_clock::now() - start;
        best = std::min(best, took.count());
    }
    return best;
}

// Whether reader 1's pixels (24-bit blue, green, red and an alpha plane)
// and reader 2's (24 or 32 bits) are the same picture.
bool ReadersAgree(const PngImageCore& first, DibImage& second) {
    TChunkIHDR& h = first.HeaderChunk();
    if (h.Indexed || h.Width != second.Width() || h.Height != second.Height()) return false;
    bool alpha = !h.AlphaPlane.empty();
    if (second.BitCount() != (alpha ? 32 : 24)) return false;
    for (std::uint32_t y = 0; y < h.Height; ++y) {
        const std::uint8_t* a = h.RowAddress(y);
        const std::uint8_t* alphaRow = h.AlphaRowAddress(y);
        const std::uint8_t* b = second.Row(y);
        for (std::uint32_t x = 0; x < h.Width; ++x) {
            const std::uint8_t* p = b + (alpha ? 4 : 3) * std::size_t(x);
            if (std::memcmp(a + 3 * std::size_t(x), p, 3) != 0) return false;
            if (alpha && alphaRow[x] != p[3]) return false;
        }
    }
    return true;
}

// Whether readers 1 and 3 hold the same pixel bytes and alpha plane.
bool SameStoredPixels(const PngImageCore& first, const TspPngImage& third) {
    TChunkIHDR& h = first.HeaderChunk();
    TspPngLayerIHDR* t = third.HeaderChunk();
    if (!t || !t->HasBitmap() || t->Stride != h.Pixels.Stride() || t->Height != h.Height) return false;
    for (std::uint32_t y = 0; y < h.Height; ++y) {
        if (std::memcmp(t->RowAddress(y), h.RowAddress(y), h.Pixels.Stride()) != 0) return false;
        if (h.AlphaRowAddress(y) && std::memcmp(t->AlphaRowAddress(y), h.AlphaRowAddress(y), h.Width) != 0)
            return false;
    }
    return true;
}

int Time(int count, wchar_t** files) {
    StartSpPngImageUnit();
    for (int i = 0; i < count; ++i) {
        std::string bytes = ReadFile(files[i]);
        PngImageCore first;
        double reader1 = BestOf([&] {
            MemorySource source(bytes);
            first.LoadFromStream(source);
        });
        TColorManager manager;
        TImageProperties properties;
        PngGraphicReader reader(manager, properties);
        DibImage second;
        double reader2 = BestOf([&] {
            MemorySource source(bytes);
            reader.LoadFromStream(source, second);
        });
        TspPngImage third;
        double reader3 = BestOf([&] {
            MemorySource source(bytes);
            third.LoadFromStream(source);
        });
        std::string name = UTF8Encode(files[i]);
        if (!ReadersAgree(first, second) || !SameStoredPixels(first, third)) {
            std::fprintf(stderr, "bench_png: the readers decode %s differently\n", name.c_str());
            return 1;
        }
        std::uint32_t idatCount, largest;
        CountIdat(bytes, idatCount, largest);
        std::printf("%s %.1f %.1f %.1f %u %u\n", name.c_str(), reader1, reader2, reader3, idatCount, largest);
        std::fflush(stdout);
    }
    return 0;
}

}  // namespace

int wmain(int argc, wchar_t** argv) {
    try {
        std::wstring command = argc > 1 ? argv[1] : L"";
        if (command == L"make" && argc == 3) return Make(argv[2]);
        if (command == L"time" && argc > 2) return Time(argc - 2, argv + 2);
        std::fprintf(stderr, "usage: bench_png make FOLDER | bench_png time FILE...\n");
        return 2;
    } catch (const Exception& e) {
        std::fprintf(stderr, "bench_png: %s\n", e.what());
        return 1;
    }
}
