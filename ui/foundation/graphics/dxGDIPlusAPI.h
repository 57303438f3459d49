// The run-time binding of GDI+ (gdiplus.dll): the library is loaded and the
// flat functions this program calls are bound by name through the class
// library's binder, the engine is started and stopped, GDI+ status codes
// become exceptions, and the image encoders are found by MIME type.
//
// Everything that draws with GDI+ asks GdiPlusAvailable first and takes its
// GDI+-free path when it answers false; a missing or incomplete gdiplus.dll
// is never reported to the user. Window thread only.
#pragma once

#include "platform/graphics/graphics.h"
#include "ui/foundation/core/dxCore.h"

#include <windows.h>
#include <objidl.h>
#include <gdiplus.h>

#include <array>
#include <cstddef>
#include <cstdint>
#include <string>

// The flat entry points this program calls, in the order they are bound.
// All or nothing: when one name is missing GDI+ counts as unavailable and
// every entry after it stays empty.
#define AE_GDIPLUS_ENTRIES(X)                                                      \
    X(GdipAlloc, DllExports::GdipAlloc)                                           \
    X(GdipFree, DllExports::GdipFree)                                             \
    X(GdiplusStartup, GdiplusStartup)                                             \
    X(GdiplusShutdown, GdiplusShutdown)                                           \
    X(GdipCreateSolidFill, DllExports::GdipCreateSolidFill)                       \
    X(GdipDeleteBrush, DllExports::GdipDeleteBrush)                               \
    X(GdipCreateLineBrushFromRectI, DllExports::GdipCreateLineBrushFromRectI)     \
    X(GdipCreateTexture2I, DllExports::GdipCreateTexture2I)                       \
    X(GdipFillRectangleI, DllExports::GdipFillRectangleI)                         \
    X(GdipCreateFromHDC, DllExports::GdipCreateFromHDC)                           \
    X(GdipGetImageGraphicsContext, DllExports::GdipGetImageGraphicsContext)       \
    X(GdipDeleteGraphics, DllExports::GdipDeleteGraphics)                         \
    X(GdipSetInterpolationMode, DllExports::GdipSetInterpolationMode)             \
    X(GdipIsVisibleRectI, DllExports::GdipIsVisibleRectI)                         \
    X(GdipDrawImageRectI, DllExports::GdipDrawImageRectI)                         \
    X(GdipDrawImageRectRectI, DllExports::GdipDrawImageRectRectI)                 \
    X(GdipCreateBitmapFromScan0, DllExports::GdipCreateBitmapFromScan0)           \
    X(GdipCreateBitmapFromHBITMAP, DllExports::GdipCreateBitmapFromHBITMAP)       \
    X(GdipCreateHBITMAPFromBitmap, DllExports::GdipCreateHBITMAPFromBitmap)       \
    X(GdipLoadImageFromStream, DllExports::GdipLoadImageFromStream)               \
    X(GdipSaveImageToStream, DllExports::GdipSaveImageToStream)                   \
    X(GdipGetImageRawFormat, DllExports::GdipGetImageRawFormat)                   \
    X(GdipGetImageDimension, DllExports::GdipGetImageDimension)                   \
    X(GdipDisposeImage, DllExports::GdipDisposeImage)                             \
    X(GdipCreateImageAttributes, DllExports::GdipCreateImageAttributes)           \
    X(GdipDisposeImageAttributes, DllExports::GdipDisposeImageAttributes)         \
    X(GdipSetImageAttributesColorMatrix, DllExports::GdipSetImageAttributesColorMatrix) \
    X(GdipGetImageEncodersSize, DllExports::GdipGetImageEncodersSize)             \
    X(GdipGetImageEncoders, DllExports::GdipGetImageEncoders)

// The bound entries (empty while GDI+ is unavailable).
struct TdxGdiPlusEntries {
#define AE_GDIPLUS_FIELD(name, declared) decltype(&Gdiplus::declared) name = nullptr;
    AE_GDIPLUS_ENTRIES(AE_GDIPLUS_FIELD)
#undef AE_GDIPLUS_FIELD
};
extern TdxGdiPlusEntries GdiPlus;

// The names in binding order.
constexpr std::size_t GdiPlusEntryCount = 29;
extern const std::array<const char*, GdiPlusEntryCount> GdiPlusEntryNames;
// The entry of that position (nullptr while unbound).
void* GdiPlusEntry(std::size_t index);

// True only when the library loaded, every bound name was found and the
// engine started.
extern bool GdiPlusLoaded;

// While GDI+ is not loaded, tries to bind it again (every call); then
// answers GdiPlusLoaded. Shows nothing either way.
bool GdiPlusAvailable(bool haltIfMissing = false);
// Loads gdiplus.dll (the system's own error box off), binds the entries and
// starts the engine with its background thread suppressed. Does nothing
// when GDI+ is loaded.
void BindGdiPlus();
// Unhooks and shuts the engine down and frees the library.
void ReleaseGdiPlus();

// The error of a failed GDI+ call: "Invalid operation in GDI+ (Code: %d)".
class EdxGdipException : public EdxException {
public:
    explicit EdxGdipException(int status);
    int Status() const { return status_; }

private:
    int status_;
};

// Raises EdxGdipException when status is not Ok (0).
void GpCheckStatus(int status);
// Raises EdxGdipException with GDI+'s "not initialized" status (18) when
// GDI+ is unavailable, so that a call that needs it fails instead of
// calling an empty entry.
void GpCheckAvailable();

// A new 32-bit premultiplied GDI+ bitmap of that size (pixel memory of its
// own); raises on failure.
Gdiplus::GpBitmap* GpCreateBitmap32(int width, int height);
Gdiplus::GpBitmap* GpCreateBitmapForRect(const TRect& rect);
// 0 for clNone; otherwise the colour resolved to RGB with alpha on top
// (0xAARRGGBB, GDI+'s ARGB).
std::uint32_t GpColorToARGB(TColor color, std::uint8_t alpha = 255);
Gdiplus::GpRect MakeGpRect(int x, int y, int width, int height);

// The encoder of a MIME type (case-insensitive): 0 with its CLSID, 1 when
// GDI+ is unavailable or has no such encoder.
int FindEncoderClsid(const std::wstring& mimeType, CLSID& clsid);

// The five encoders, by the image formats they write.
enum class TdxEncoderKind { Bmp, Png, Jpeg, Tiff, Gif };
constexpr int EncoderKindCount = 5;
// The encoder's CLSID; all zero while it is not looked up or is missing.
const CLSID& ImageEncoderClsid(TdxEncoderKind kind);
// Looks up each encoder whose CLSID is still zero. A missing encoder is not
// an error here: its CLSID stays zero, and saving in its format raises.
void LookUpImageEncoders();
inline void LookUpImageEncodersAlias() { LookUpImageEncoders(); }
// How many single look-ups have run (each is a FindEncoderClsid call).
int ImageEncoderLookUpCount();

// The base of the GDI+ wrapper objects: while GDI+ is loaded their memory
// comes from GdipAlloc and goes back through GdipFree, else from the
// ordinary allocator. Every such object must be gone before GDI+ shuts down;
// LiveCount tells how many there are.
class TdxGpBase : public TObject {
    AE_CLASS(TdxGpBase, TObject)
public:
    TdxGpBase();
    ~TdxGpBase() override;
    bool AllocatedByGdiPlus() const;
    static int LiveCount();

    static void* operator new(std::size_t size);
    static void operator delete(void* block);
};

// The binding's start (GDI+ counts as not loaded; the first
// GdiPlusAvailable loads it) and end (ReleaseGdiPlus).
void StartGdiPlusUnit();
void FinishGdiPlusUnit();
