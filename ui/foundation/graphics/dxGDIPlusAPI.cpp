#include "ui/foundation/graphics/dxGDIPlusAPI.h"

#include "platform/rtl/binder.h"
#include "ui/foundation/core/dxCore_os.h"

#include <cstdlib>
#include <cstring>
#include <cwchar>
#include <memory>
#include <new>
#include <vector>

TdxGdiPlusEntries GdiPlus;
bool GdiPlusLoaded = false;

const std::array<const char*, GdiPlusEntryCount> GdiPlusEntryNames = {
#define AE_GDIPLUS_NAME(name, declared) #name,
    AE_GDIPLUS_ENTRIES(AE_GDIPLUS_NAME)
#undef AE_GDIPLUS_NAME
};

namespace {

TResStringRec sdxGdipInvalidOperation{L"Invalid operation in GDI+ (Code: %d)"};

std::unique_ptr<TRuntimeLibrary> gdiPlusLibrary;
ULONG_PTR startupToken = 0;
ULONG_PTR hookToken = 0;
Gdiplus::NotificationUnhookProc notificationUnhook = nullptr;

std::array<CLSID, EncoderKindCount> encoderClsids{};
int encoderLookUps = 0;
int liveGpObjects = 0;

// Binds one entry unless an earlier one was missing; a missing one makes
// GDI+ unavailable.
template <class F>
void BindEntry(const char* name, F& entry) {
    if (!GdiPlusLoaded) {
        entry = nullptr;
        return;
    }
    entry = gdiPlusLibrary->Bind<F>(name);
    GdiPlusLoaded = entry != nullptr;
}

bool IsZeroClsid(const CLSID& clsid) {
    static const CLSID zero{};
    return std::memcmp(&clsid, &zero, sizeof clsid) == 0;
}

bool SameMimeType(const wchar_t* a, const std::wstring& b) {
    return a != nullptr && _wcsicmp(a, b.c_str()) == 0;
}

// Each object's block starts with this header, so that the release knows
// where the block came from.
struct alignas(std::max_align_t) TGpBlockHeader {
    bool byGdiPlus;
};

}  // namespace

void* GdiPlusEntry(std::size_t index) {
    std::size_t i = 0;
#define AE_GDIPLUS_PICK(name, declared) \
    if (i++ == index) return reinterpret_cast<void*>(GdiPlus.name);
    AE_GDIPLUS_ENTRIES(AE_GDIPLUS_PICK)
#undef AE_GDIPLUS_PICK
    return nullptr;
}

bool GdiPlusAvailable(bool) {
    if (!GdiPlusLoaded) BindGdiPlus();
    return GdiPlusLoaded;
}

void BindGdiPlus() {
    if (GdiPlusLoaded) return;
    // A library left from a failed attempt is let go first, so that every
    // attempt loads anew. The binder keeps the system's error box off.
    gdiPlusLibrary.reset();
    GdiPlus = TdxGdiPlusEntries{};
    gdiPlusLibrary = std::make_unique<TRuntimeLibrary>(L"gdiplus.dll");
    GdiPlusLoaded = gdiPlusLibrary->Loaded();
    if (!GdiPlusLoaded) {
        gdiPlusLibrary.reset();
        return;
    }
#define AE_GDIPLUS_BIND(name, declared) BindEntry(#name, GdiPlus.name);
    AE_GDIPLUS_ENTRIES(AE_GDIPLUS_BIND)
#undef AE_GDIPLUS_BIND
    if (!GdiPlusLoaded) return;

    Gdiplus::GdiplusStartupInput input;
    input.GdiplusVersion = 1;
    input.DebugEventCallback = nullptr;
    input.SuppressBackgroundThread = TRUE;
    input.SuppressExternalCodecs = FALSE;
    Gdiplus::GdiplusStartupOutput output;
    if (GdiPlus.GdiplusStartup(&startupToken, &input, &output) != Gdiplus::Ok) {
        GdiPlusLoaded = false;
        return;
    }
    // Without its background thread the engine asks to be hooked into the
    // caller's thread; a failed hook leaves the engine shut down again.
    if (output.NotificationHook == nullptr || output.NotificationHook(&hookToken) != Gdiplus::Ok) {
        GdiPlus.GdiplusShutdown(startupToken);
        GdiPlusLoaded = false;
        return;
    }
    notificationUnhook = output.NotificationUnhook;
}

void ReleaseGdiPlus() {
    if (GdiPlusLoaded) {
        if (notificationUnhook) notificationUnhook(hookToken);
        GdiPlus.GdiplusShutdown(startupToken);
    }
    notificationUnhook = nullptr;
    startupToken = hookToken = 0;
    gdiPlusLibrary.reset();
    GdiPlus = TdxGdiPlusEntries{};
    GdiPlusLoaded = false;
    // The encoders are looked up again with the next engine.
    encoderClsids = {};
}

EdxGdipException::EdxGdipException(int status)
    : EdxException(sdxGdipInvalidOperation.Text, {status}), status_(status) {}

void GpCheckStatus(int status) {
    if (status != Gdiplus::Ok) throw EdxGdipException(status);
}

void GpCheckAvailable() {
    if (!GdiPlusAvailable()) throw EdxGdipException(Gdiplus::GdiplusNotInitialized);
}

Gdiplus::GpBitmap* GpCreateBitmap32(int width, int height) {
    GpCheckAvailable();
    Gdiplus::GpBitmap* bitmap = nullptr;
    GpCheckStatus(GdiPlus.GdipCreateBitmapFromScan0(width, height, 0, PixelFormat32bppPARGB, nullptr, &bitmap));
    return bitmap;
}

Gdiplus::GpBitmap* GpCreateBitmapForRect(const TRect& rect) {
    return GpCreateBitmap32(rect.right - rect.left, rect.bottom - rect.top);
}

std::uint32_t GpColorToARGB(TColor color, std::uint8_t alpha) {
    if (color == clNone) return 0;
    return ColorToQuad(color, alpha);
}

Gdiplus::GpRect MakeGpRect(int x, int y, int width, int height) { return Gdiplus::GpRect(x, y, width, height); }

int FindEncoderClsid(const std::wstring& mimeType, CLSID& clsid) {
    ++encoderLookUps;
    if (!GdiPlusAvailable()) return 1;
    UINT count = 0, size = 0;
    if (GdiPlus.GdipGetImageEncodersSize(&count, &size) != Gdiplus::Ok || count == 0 || size == 0) return 1;
    // The codec records and the texts they point to share one block.
    std::vector<std::max_align_t> block((size + sizeof(std::max_align_t) - 1) / sizeof(std::max_align_t));
    auto* codecs = reinterpret_cast<Gdiplus::ImageCodecInfo*>(block.data());
    if (GdiPlus.GdipGetImageEncoders(count, size, codecs) != Gdiplus::Ok) return 1;
    for (UINT i = 0; i < count; ++i) {
        if (SameMimeType(codecs[i].MimeType, mimeType)) {
            clsid = codecs[i].Clsid;
            return 0;
        }
    }
    return 1;
}

const CLSID& ImageEncoderClsid(TdxEncoderKind kind) { return encoderClsids[static_cast<std::size_t>(kind)]; }

void LookUpImageEncoders() {
    static const wchar_t* const mimeTypes[EncoderKindCount] = {L"image/bmp", L"image/png", L"image/jpeg",
                                                               L"image/tiff", L"image/gif"};
    for (std::size_t i = 0; i < encoderClsids.size(); ++i) {
        if (!IsZeroClsid(encoderClsids[i])) continue;
        CLSID found{};
        if (FindEncoderClsid(mimeTypes[i], found) == 0) encoderClsids[i] = found;
    }
}

int ImageEncoderLookUpCount() { return encoderLookUps; }

// ---------------------------------------------------------------------------
// TdxGpBase
// ---------------------------------------------------------------------------

TdxGpBase::TdxGpBase() { ++liveGpObjects; }

TdxGpBase::~TdxGpBase() { --liveGpObjects; }

int TdxGpBase::LiveCount() { return liveGpObjects; }

bool TdxGpBase::AllocatedByGdiPlus() const {
    return (reinterpret_cast<const TGpBlockHeader*>(this) - 1)->byGdiPlus;
}

void* TdxGpBase::operator new(std::size_t size) {
    const std::size_t total = size + sizeof(TGpBlockHeader);
    const bool byGdiPlus = GdiPlusLoaded;
    void* block = byGdiPlus ? GdiPlus.GdipAlloc(total) : std::malloc(total);
    if (!block) throw std::bad_alloc();
    auto* header = static_cast<TGpBlockHeader*>(block);
    header->byGdiPlus = byGdiPlus;
    return header + 1;
}

void TdxGpBase::operator delete(void* object) {
    if (!object) return;
    auto* header = static_cast<TGpBlockHeader*>(object) - 1;
    if (!header->byGdiPlus)
        std::free(header);
    else if (GdiPlusLoaded)
        GdiPlus.GdipFree(header);
    // A block of an engine already shut down cannot be given back: it went
    // with the engine's heap.
}

// GDI+ is first loaded by its first use; an engine left from an earlier
// start is shut down first.
void StartGdiPlusUnit() { ReleaseGdiPlus(); }

void FinishGdiPlusUnit() { ReleaseGdiPlus(); }
