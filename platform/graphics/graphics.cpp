// Colours, screen facts, fonts, pens, brushes and the canvas.
#include "platform/graphics/graphics.h"

#include "platform/graphics/screeninfodc.h"
#include "platform/graphics/systemfacts.h"
#include "platform/rtl/filer.h"

#include <algorithm>
#include <iterator>
#include <mutex>
#include <unordered_map>

// ---------------------------------------------------------------------------
// Colours and the screen
// ---------------------------------------------------------------------------

TColor ColorToRGB(TColor color) {
    // The low byte of a system colour is its index, so a value ending in 0x0F asks SystemColor for
    // entry 15; an ordinary colour passes through unchanged.
    if (IsSystemColor(color)) return SystemColor(static_cast<int>(color & 0xFF));
    return color;
}

int ScreenColorDepth() {
    TScreenInfoDC dc;
    // BITSPIXEL counts the bits in one plane, so the product gives the whole depth: 32 bits on 1
    // plane is 32, 1 bit on 4 planes is 4.
    return GetDeviceCaps(dc.Get(), BITSPIXEL) * GetDeviceCaps(dc.Get(), PLANES);
}

int ScreenPixelsPerInch() { return ScreenDPI(); }

// ---------------------------------------------------------------------------
// Shared handles
// ---------------------------------------------------------------------------

// One GDI handle with its users. Handles made from properties are kept in a
// table by those properties, so equal fonts, pens and brushes share one.
struct ae_detail::GdiResource {
    HGDIOBJ handle = nullptr;
    THandleKind kind = THandleKind::Pen;
    bool owned = true;   // deleted when the last user goes
    bool cached = false; // entered in the table under key
    // Zero only while a cached resource waits in the idle list; an uncached one is destroyed as
    // soon as it gets there.
    int refs = 1;
    // A copy of the table key, needed to erase the entry when the resource is evicted; empty for
    // adopted handles.
    std::wstring key;
};

namespace {
using ae_detail::GdiResource;

// A slim reader/writer lock: uncontended, it costs next to nothing, which
// matters because colours change between most drawing calls.
class TResourceLock {
public:
    // The lower-case names let std::lock_guard drive the lock. An SRW lock is not recursive:
    // taking it again on the same thread while it is held deadlocks.
    void lock() { AcquireSRWLockExclusive(&lock_); }
    void unlock() { ReleaseSRWLockExclusive(&lock_); }

private:
    SRWLOCK lock_ = SRWLOCK_INIT;
};
// Guards the tables, the idle list and the reference counts together, since a count reaching or
// leaving zero also changes the idle list.
TResourceLock resourceLock;
// One table per kind of handle (pen, brush, font).
std::unordered_map<std::wstring, GdiResource*>& ResourceTable(THandleKind kind) {
    // Keys do not say which kind they describe, so each kind needs its own table. Callers hold
    // resourceLock while they use the reference returned.
    static std::unordered_map<std::wstring, GdiResource*> tables[3];
    return tables[kind == THandleKind::Pen ? 0 : kind == THandleKind::Brush ? 1 : 2];
}

// Resources no object uses any more, the most recently let go last; the
// oldest goes when there are more than kIdleResources.
constexpr size_t kIdleResources = 32;
std::vector<GdiResource*>& IdleResources() {
    static std::vector<GdiResource*> idle;
    return idle;
}

// Ends a resource for good. A cached one must already be out of its table, or the entry would
// point to freed memory; a system object is left alone and was never counted.
void DestroyResource(GdiResource* res) {
    if (res->owned) {
        DeleteObject(res->handle);
        ae_detail::CountHandle(res->kind, -1);
    }
    delete res;
}

// The shared resource for key, made with make() when there is none. make
// returns the handle and whether it is the system's (never deleted).
template <class Make>
GdiResource* AcquireResource(THandleKind kind, std::wstring key, Make make) {
    // The lock stays held through make(), so two threads asking for the same key cannot both
    // create a handle; make must therefore not acquire or release a resource itself.
    std::lock_guard guard(resourceLock);
    auto& table = ResourceTable(kind);
    if (auto it = table.find(key); it != table.end()) {
        GdiResource* res = it->second;
        // A count of zero means the resource is in the idle list. It has to leave that list before
        // reuse, or a later eviction would delete a handle in use.
        if (res->refs++ == 0) {
            // Most often one let go a moment ago: searched from the back.
            auto& idle = IdleResources();
            // The base() of a reverse iterator points one element past the one it refers to, hence
            // std::next: in A, B, C with B found, next refers to A and its base is B, which is
            // erased.
            if (auto at = std::find(idle.rbegin(), idle.rend(), res); at != idle.rend()) idle.erase(std::next(at).base());
        }
        return res;
    }
    auto [handle, system] = make();
    // Nothing has been entered in the table or counted yet, so a failed creation leaves no trace
    // and the next request tries again.
    if (!handle) throw EOutOfResources(SOutOfResources);
    auto* res = new GdiResource{handle, kind, !system, true, 1, key};
    if (res->owned) ae_detail::CountHandle(kind, 1);
    table.emplace(std::move(key), res);
    return res;
}

// A resource for a handle adopted from elsewhere (not shared by properties).
GdiResource* AdoptResource(THandleKind kind, HGDIOBJ handle) {
    // Stock objects and system colour brushes are marked as not owned, so letting go of them later
    // neither deletes them nor changes the live count.
    auto* res = new GdiResource{handle, kind, !IsSystemGdiObject(handle), false, 1, {}};
    if (res->owned) ae_detail::CountHandle(kind, 1);
    return res;
}

// The caller must already have a counted reference, so the count is at least one here and the idle
// list needs no update.
void AddRef(GdiResource* res) {
    std::lock_guard guard(resourceLock);
    ++res->refs;
}

// Drops one reference; null is accepted. The last user of an adopted handle destroys its resource
// at once, while a cached one stays in its table with a count of zero, where AcquireResource can
// revive it.
void ReleaseRef(GdiResource* res) {
    if (!res) return;
    std::lock_guard guard(resourceLock);
    if (--res->refs > 0) return;
    if (!res->cached) {
        DestroyResource(res);
        return;
    }
    // Kept for a while: drawing code often returns to a colour it used a
    // moment ago.
    auto& idle = IdleResources();
    idle.push_back(res);
    // With 32 idle already, the 33rd pushes out the front one, the longest unused. Its table entry
    // goes first because the key lives inside the resource that DestroyResource deletes.
    if (idle.size() > kIdleResources) {
        GdiResource* oldest = idle.front();
        idle.erase(idle.begin());
        ResourceTable(oldest->kind).erase(oldest->key);
        DestroyResource(oldest);
    }
}

void AppendKey(std::wstring& key, std::uint32_t v) {
    // (two UTF-16 units per 32-bit value)
    key += static_cast<wchar_t>(v & 0xFFFF);
    // Every number takes a fixed two units, so neighbouring fields cannot run together: 0x00FF8040
    // becomes 0x8040 followed by 0x00FF. A unit may be zero, which std::wstring keeps as an
    // ordinary character.
    key += static_cast<wchar_t>(v >> 16);
}
}  // namespace

// ---------------------------------------------------------------------------
// TGraphicsObject
// ---------------------------------------------------------------------------

TGraphicsObject::~TGraphicsObject() { ReleaseResource(); }

bool TGraphicsObject::HandleAllocated() const { return resource_ != nullptr; }

void TGraphicsObject::Changed() {
    if (OnChange) OnChange(this);
}

void TGraphicsObject::ReleaseResource() {
    ReleaseRef(std::exchange(resource_, nullptr));
}

// ---------------------------------------------------------------------------
// TFont
// ---------------------------------------------------------------------------

const TFontData& DefFontData() {
    // Worked out once, on first use, and kept from then on; later changes to the system's message
    // font are not picked up.
    static const TFontData data = [] {
        TFontData d;
        NONCLIENTMETRICSW metrics{};
        metrics.cbSize = sizeof(metrics);
        if (SystemParametersInfoW(SPI_GETNONCLIENTMETRICS, sizeof(metrics), &metrics, 0) &&
            metrics.lfMessageFont.lfFaceName[0]) {
            d.Name = metrics.lfMessageFont.lfFaceName;
            d.Height = metrics.lfMessageFont.lfHeight;
        } else {
            d.Name = L"Tahoma";
            d.Height = -11;
        }
        // Zero would leave the height to the font mapper and make Size() report 0.
        if (d.Height == 0) d.Height = -11;
        return d;
    }();
    return data;
}

namespace {
// Indexed by TFontQuality, so the order must match that enum; SetHandle searches it the other way.
constexpr BYTE qualities[] = {DEFAULT_QUALITY,        DRAFT_QUALITY,       PROOF_QUALITY,
                              NONANTIALIASED_QUALITY, ANTIALIASED_QUALITY, CLEARTYPE_QUALITY};

LOGFONTW MakeLogFont(const TFontData& d) {
    LOGFONTW lf{};
    lf.lfHeight = d.Height;
    // Both angles get the same value because GDI's compatible graphics mode expects escapement and
    // orientation to agree.
    lf.lfEscapement = d.Orientation;
    lf.lfOrientation = d.Orientation;
    lf.lfWeight = (d.Style & fsBold) ? FW_BOLD : FW_NORMAL;
    lf.lfItalic = (d.Style & fsItalic) ? 1 : 0;
    lf.lfUnderline = (d.Style & fsUnderline) ? 1 : 0;
    lf.lfStrikeOut = (d.Style & fsStrikeOut) ? 1 : 0;
    lf.lfCharSet = d.Charset;
    lf.lfOutPrecision = OUT_DEFAULT_PRECIS;
    lf.lfClipPrecision = CLIP_DEFAULT_PRECIS;
    lf.lfQuality = qualities[d.Quality];
    lf.lfPitchAndFamily = d.Pitch == fpVariable ? VARIABLE_PITCH : d.Pitch == fpFixed ? FIXED_PITCH : DEFAULT_PITCH;
    const std::wstring& name = d.Name.empty() ? DefFontData().Name : d.Name;
    // copy() adds no terminator. At most 31 characters go into the zeroed 32-element array, so the
    // last element stays null.
    name.copy(lf.lfFaceName, LF_FACESIZE - 1);
    return lf;
}
}  // namespace

TFont::TFont() : data_(DefFontData()), pixelsPerInch_(ScreenPixelsPerInch()) {}

TFont::~TFont() = default;

// The setters for name, height, style, charset, pitch, orientation and quality come through here.
// An equal value keeps the handle and raises no event; a new one drops the handle, which Handle()
// makes again when next asked.
void TFont::SetData(const TFontData& value) {
    if (value == data_) return;
    ReleaseResource();
    data_ = value;
    Changed();
}

void TFont::SetName(const std::wstring& value) {
    if (value.empty()) return;
    TFontData d = data_;
    d.Name = value.substr(0, LF_FACESIZE - 1);
    SetData(d);
}

// Negative heights measure the characters without internal leading, so the sign flips between
// height and points. At 96 pixels per inch a height of -11 gives 8.25, rounded to 8, and
// SetSize(8) gives 10.67, rounded to a height of -11.
int TFont::Size() const { return -MulDiv(data_.Height, 72, pixelsPerInch_); }

void TFont::SetSize(int value) { SetHeight(-MulDiv(value, pixelsPerInch_, 72)); }

void TFont::SetHeight(int value) {
    TFontData d = data_;
    d.Height = value;
    SetData(d);
}

void TFont::SetStyle(TFontStyles value) {
    TFontData d = data_;
    d.Style = value;
    SetData(d);
}

// The colour is a setting of the DC, not part of the HFONT, so the handle is kept; the event makes
// a canvas apply the new colour in NeedFont.
void TFont::SetColor(TColor value) {
    if (value == color_) return;
    color_ = value;
    Changed();
}

void TFont::SetCharset(TFontCharset value) {
    TFontData d = data_;
    d.Charset = value;
    SetData(d);
}

void TFont::SetPitch(TFontPitch value) {
    TFontData d = data_;
    d.Pitch = value;
    SetData(d);
}

void TFont::SetOrientation(int value) {
    TFontData d = data_;
    d.Orientation = value;
    SetData(d);
}

void TFont::SetQuality(TFontQuality value) {
    TFontData d = data_;
    d.Quality = value;
    SetData(d);
}

HFONT TFont::Handle() {
    if (!resource_) {
        std::wstring key;
        AppendKey(key, static_cast<std::uint32_t>(data_.Height));
        AppendKey(key, static_cast<std::uint32_t>(data_.Orientation));
        // Packs pitch from bit 0, style from bit 4 and quality from bit 8, so pitch 1, style 2 and
        // quality 3 give 0x321. A field that outgrew its four bits would run into the next and let
        // different fonts share a key.
        key += static_cast<wchar_t>(data_.Pitch | data_.Style << 4 | data_.Quality << 8);
        key += static_cast<wchar_t>(data_.Charset);
        // The name comes last because it alone varies in length.
        key += data_.Name;
        resource_ = AcquireResource(THandleKind::Font, std::move(key), [&] {
            LOGFONTW lf = MakeLogFont(data_);
            return std::pair<HGDIOBJ, bool>(CreateFontIndirectW(&lf), false);
        });
    }
    return static_cast<HFONT>(resource_->handle);
}

void TFont::SetHandle(HFONT handle) {
    LOGFONTW lf{};
    // The check comes before any change, so a bad handle leaves the font as it was.
    if (!handle || GetObjectW(handle, sizeof(lf), &lf) != sizeof(lf)) throw EInvalidGraphic(L"Invalid font handle");
    ReleaseResource();
    data_.Height = lf.lfHeight;
    data_.Orientation = lf.lfEscapement;
    // Weights reduce to bold or not: 600 reads as normal because FW_BOLD is 700. The adopted
    // handle keeps its real weight until a property change replaces it.
    data_.Style = (lf.lfWeight >= FW_BOLD ? TFontStyles(fsBold) : 0u) | (lf.lfItalic ? TFontStyles(fsItalic) : 0u) |
                  (lf.lfUnderline ? TFontStyles(fsUnderline) : 0u) | (lf.lfStrikeOut ? TFontStyles(fsStrikeOut) : 0u);
    data_.Charset = lf.lfCharSet;
    data_.Name = lf.lfFaceName;
    int pitch = lf.lfPitchAndFamily & 3;
    data_.Pitch = pitch == VARIABLE_PITCH ? fpVariable : pitch == FIXED_PITCH ? fpFixed : fpDefault;
    // Stays in place when the handle's quality is not in the table.
    data_.Quality = fqDefault;
    for (int q = 0; q < 6; ++q)
        if (qualities[q] == lf.lfQuality) data_.Quality = static_cast<TFontQuality>(q);
    resource_ = AdoptResource(THandleKind::Font, handle);
    Changed();
}

void TFont::Assign(TPersistent* source) {
    if (auto* f = dynamic_cast<TFont*>(source)) {
        if (f == this) return;
        // Releasing first cannot destroy a resource both fonts share, as the source still holds
        // its own reference. The fields are copied directly rather than through the setters, so
        // only one event is raised.
        ReleaseResource();
        data_ = f->data_;
        color_ = f->color_;
        pixelsPerInch_ = f->pixelsPerInch_;
        if (f->resource_) {
            AddRef(f->resource_);
            resource_ = f->resource_;
        }
        Changed();
        return;
    }
    TGraphicsObject::Assign(source);
}

// The stored form: charset, colour, height, name, pitch and style; the size
// is read (as points at the font's PixelsPerInch) but never written, since
// the height says the same more exactly.
void TFont::DefinePublishedProperties(TFiler& filer) {
    TGraphicsObject::DefinePublishedProperties(filer);
    filer.DefineProperty(
        L"Charset",
        [this](TReader& r) {
            const int value = r.ReadInteger();
            // Checked before the cast, which could otherwise turn an out-of-range number such as
            // 256 into a valid-looking charset.
            if (value < 0 || value > 255) throw EReadError(SInvalidPropertyValue);
            SetCharset(static_cast<TFontCharset>(value));
        },
        [this](TWriter& w) { w.WriteInteger(Charset()); }, true);
    filer.DefineProperty(
        L"Color", [this](TReader& r) { SetColor(static_cast<TColor>(r.ReadInteger())); },
        [this](TWriter& w) { w.WriteInteger(static_cast<std::int32_t>(Color())); }, true);
    filer.DefineProperty(
        L"Height", [this](TReader& r) { SetHeight(r.ReadInteger()); }, [this](TWriter& w) { w.WriteInteger(Height()); },
        true);
    filer.DefineProperty(
        L"Name", [this](TReader& r) { SetName(r.ReadString()); }, [this](TWriter& w) { w.WriteString(Name()); },
        true);
    filer.DefineProperty(
        L"Pitch", [this](TReader& r) { SetPitch(static_cast<TFontPitch>(r.ReadEnum(FontPitchNames))); },
        [this](TWriter& w) { w.WriteEnum(Pitch(), FontPitchNames); }, Pitch() != fpDefault);
    filer.DefineProperty(
        L"Size", [this](TReader& r) { SetSize(r.ReadInteger()); }, [this](TWriter& w) { w.WriteInteger(Size()); },
        false);
    filer.DefineProperty(
        L"Style", [this](TReader& r) { SetStyle(r.ReadSet(FontStyleNames)); },
        [this](TWriter& w) { w.WriteSet(Style(), FontStyleNames); }, Style() != 0);
}

// ---------------------------------------------------------------------------
// TPen
// ---------------------------------------------------------------------------

TPenMode PenModeOfRop2(int rop2) {
    // A raster operation that is not in PenModes reads as pmCopy.
    for (int i = 0; i < 16; ++i)
        if (PenModes[i] == rop2) return static_cast<TPenMode>(i);
    return pmCopy;
}

TPen::~TPen() = default;

void TPen::SetColor(TColor value) {
    if (value == data_.Color) return;
    ReleaseResource();
    data_.Color = value;
    Changed();
}

void TPen::SetWidth(int value) {
    // A negative width is ignored without an error or an event.
    if (value < 0 || value == data_.Width) return;
    ReleaseResource();
    data_.Width = value;
    Changed();
}

void TPen::SetStyle(TPenStyle value) {
    if (value == data_.Style) return;
    ReleaseResource();
    data_.Style = value;
    Changed();
}

// The mode is a raster operation that NeedPen sets on the DC, not part of the HPEN, so the handle
// stays.
void TPen::SetMode(TPenMode value) {
    if (value == mode_) return;
    mode_ = value;
    Changed();
}

HPEN TPen::Handle() {
    if (!resource_) {
        // Shared by the colour's value now: a system colour resolves anew
        // after the user changes the system's colours.
        std::wstring key;
        AppendKey(key, ColorToRGB(data_.Color));
        AppendKey(key, static_cast<std::uint32_t>(data_.Width));
        key += static_cast<wchar_t>(data_.Style);
        resource_ = AcquireResource(THandleKind::Pen, std::move(key), [&] {
            // The null pen is a stock object; returning true marks it as the system's, so it is
            // shared but never deleted or counted.
            if (data_.Style == psClear) return std::pair<HGDIOBJ, bool>(GetStockObject(NULL_PEN), true);
            return std::pair<HGDIOBJ, bool>(CreatePen(data_.Style, data_.Width, ColorToRGB(data_.Color)), false);
        });
    }
    return static_cast<HPEN>(resource_->handle);
}

void TPen::SetHandle(HPEN handle) {
    LOGPEN lp{};
    if (!handle) throw EInvalidGraphic(L"Invalid pen handle");
    // A pen that does not fill a LOGPEN is tried as an EXTLOGPEN, the form ExtCreatePen uses. In
    // both, a style beyond PS_INSIDEFRAME reads as solid, and a handle that fits neither throws
    // before data_ has changed.
    if (GetObjectW(handle, sizeof(lp), &lp) == sizeof(lp)) {
        data_.Style = lp.lopnStyle <= PS_INSIDEFRAME ? static_cast<TPenStyle>(lp.lopnStyle) : psSolid;
        data_.Width = lp.lopnWidth.x;
        data_.Color = lp.lopnColor;
    } else {
        EXTLOGPEN ep{};
        if (!GetObjectW(handle, sizeof(ep), &ep)) throw EInvalidGraphic(L"Invalid pen handle");
        DWORD style = ep.elpPenStyle & PS_STYLE_MASK;
        data_.Style = style <= PS_INSIDEFRAME ? static_cast<TPenStyle>(style) : psSolid;
        data_.Width = static_cast<int>(ep.elpWidth);
        data_.Color = ep.elpColor;
    }
    ReleaseResource();
    resource_ = AdoptResource(THandleKind::Pen, handle);
    Changed();
}

void TPen::Assign(TPersistent* source) {
    if (auto* p = dynamic_cast<TPen*>(source)) {
        if (p == this) return;
        ReleaseResource();
        data_ = p->data_;
        mode_ = p->mode_;
        if (p->resource_) {
            AddRef(p->resource_);
            resource_ = p->resource_;
        }
        Changed();
        return;
    }
    TGraphicsObject::Assign(source);
}

// ---------------------------------------------------------------------------
// TBrush
// ---------------------------------------------------------------------------

TBrush::~TBrush() = default;

void TBrush::SetColor(TColor value) {
    // A clear brush goes on even when the colour is the same, because giving it a colour also
    // makes it solid.
    if (value == data_.Color && data_.Style != bsClear) return;
    ReleaseResource();
    data_.Color = value;
    if (data_.Style == bsClear) data_.Style = bsSolid;
    Changed();
}

void TBrush::SetStyle(TBrushStyle value) {
    // Setting a style also drops the bitmap, so with a bitmap present even the current style
    // counts as a change.
    if (value == data_.Style && !bitmap_) return;
    ReleaseResource();
    data_.Style = value;
    bitmap_ = nullptr;
    data_.Pattern = nullptr;
    Changed();
}

void TBrush::SetBitmap(TBitmap* value) {
    ReleaseResource();
    bitmap_ = value;
    // Handle() fetches the bitmap's handle when the brush is next needed. A null value removes the
    // bitmap and leaves the style alone.
    data_.Pattern = nullptr;
    if (value) data_.Style = bsSolid;
    Changed();
}

HBRUSH TBrush::Handle() {
    if (bitmap_) {
        // The bitmap is asked for its handle on every call, since it may have a different one by
        // now; a brush made from the earlier handle is then let go.
        HBITMAP pattern = bitmap_->Handle();
        if (pattern != data_.Pattern) {
            ReleaseResource();
            data_.Pattern = pattern;
        }
    }
    if (!resource_) {
        std::wstring key;
        AppendKey(key, ColorToRGB(data_.Color));  // by value, as pens are
        key += static_cast<wchar_t>(data_.Style);
        AppendKey(key, static_cast<std::uint32_t>(reinterpret_cast<std::uintptr_t>(data_.Pattern)));
        if constexpr (sizeof(void*) == 8)
            AppendKey(key, static_cast<std::uint32_t>(reinterpret_cast<std::uintptr_t>(data_.Pattern) >> 32));
        resource_ = AcquireResource(THandleKind::Brush, std::move(key), [&] {
            // A pattern takes precedence over colour and style.
            if (data_.Pattern) return std::pair<HGDIOBJ, bool>(CreatePatternBrush(data_.Pattern), false);
            COLORREF rgb = ColorToRGB(data_.Color);
            switch (data_.Style) {
            case bsSolid: return std::pair<HGDIOBJ, bool>(CreateSolidBrush(rgb), false);
            case bsClear: return std::pair<HGDIOBJ, bool>(GetStockObject(NULL_BRUSH), true);
            default:
                // Hatch styles follow the order of the HS_ constants: bsHorizontal gives 0,
                // HS_HORIZONTAL, and the style after it 1, HS_VERTICAL. SetHandle adds the same
                // offset back.
                return std::pair<HGDIOBJ, bool>(CreateHatchBrush(data_.Style - bsHorizontal, rgb), false);
            }
        });
    }
    return static_cast<HBRUSH>(resource_->handle);
}

void TBrush::SetHandle(HBRUSH handle) {
    LOGBRUSH lb{};
    if (!handle || !GetObjectW(handle, sizeof(lb), &lb)) throw EInvalidGraphic(L"Invalid brush handle");
    ReleaseResource();
    bitmap_ = nullptr;
    data_.Pattern = nullptr;
    data_.Color = lb.lbColor;
    if (lb.lbStyle == BS_NULL)
        data_.Style = bsClear;
    else if (lb.lbStyle == BS_HATCHED && lb.lbHatch <= HS_DIAGCROSS)
        data_.Style = static_cast<TBrushStyle>(bsHorizontal + lb.lbHatch);
    else
        data_.Style = bsSolid;
    // The properties only describe the adopted brush: a pattern brush, for one, reads as solid.
    // The handle itself is used as it is until a property changes.
    resource_ = AdoptResource(THandleKind::Brush, handle);
    Changed();
}

void TBrush::Assign(TPersistent* source) {
    if (auto* b = dynamic_cast<TBrush*>(source)) {
        if (b == this) return;
        ReleaseResource();
        data_ = b->data_;
        bitmap_ = b->bitmap_;
        if (b->resource_) {
            AddRef(b->resource_);
            resource_ = b->resource_;
        }
        Changed();
        return;
    }
    TGraphicsObject::Assign(source);
}

// ---------------------------------------------------------------------------
// TCanvas
// ---------------------------------------------------------------------------

TCanvas::TCanvas() : font_(new TFont), pen_(new TPen), brush_(new TBrush) {
    // Each handler only clears a flag; the matching Need method then selects the object again
    // before the next drawing that uses it. Replacing one of these handlers would leave the DC
    // drawing with the old object.
    font_->OnChange = [this](TObject*) { fontValid_ = false; };
    pen_->OnChange = [this](TObject*) { penValid_ = false; };
    brush_->OnChange = [this](TObject*) { brushValid_ = false; };
}

// Puts the DC's original objects back but does not release the DC itself.
TCanvas::~TCanvas() { DeselectHandles(); }

// Handle() selects the canvas's font into the DC and sets the font's colour
// as the text colour, so text a caller draws with its own GDI calls uses
// that font and colour.
HDC TCanvas::Handle() {
    NeedHandle();
    NeedFont();
    return handle_;
}

void TCanvas::SetHandle(HDC handle) {
    if (handle == handle_) return;
    // Has to run while the old DC is still valid and still in handle_, since the original objects
    // go back into it.
    DeselectHandles();
    handle_ = handle;
}

void TCanvas::Refresh() { DeselectHandles(); }

void TCanvas::NeedHandle() {
    if (!handle_) {
        // CreateHandle is expected to call SetHandle, as the desktop canvas does; if there is
        // still no DC after it, drawing cannot go on.
        CreateHandle();
        if (!handle_) throw EInvalidOperation(SNoCanvasHandle);
    }
}

void TCanvas::NeedFont() {
    if (fontValid_) return;
    HFONT h = font_->Handle();
    HGDIOBJ prev = SelectObject(handle_, h);
    // Only the first font replaced is the DC's own. Later ones are this canvas's selections and
    // must not be put back at the end.
    if (!oldFont_) oldFont_ = prev;
    // The canvas counts its own reference to the selected font, because the TFont drops its handle
    // on a change and GDI does not delete a font that is still selected. Adding before releasing
    // keeps the count above zero when both are the same resource.
    AddRef(font_->resource_);
    ReleaseRef(std::exchange(selectedFont_, font_->resource_));
    SetTextColor(handle_, ColorToRGB(font_->Color()));
    fontValid_ = true;
}

// A pen or brush that changed back to what is selected (the same shared
// handle) is not selected again.
void TCanvas::NeedPen() {
    if (penValid_) return;
    HPEN h = pen_->Handle();
    // The canvas's reference keeps the selected resource alive, so its address cannot pass to
    // another one and comparing pointers is enough. The mode is set below either way, as it can
    // change alone.
    if (pen_->resource_ != selectedPen_) {
        HGDIOBJ prev = SelectObject(handle_, h);
        if (!oldPen_) oldPen_ = prev;
        AddRef(pen_->resource_);
        ReleaseRef(std::exchange(selectedPen_, pen_->resource_));
    }
    SetROP2(handle_, PenModes[pen_->Mode()]);
    penValid_ = true;
}

void TCanvas::NeedBrush() {
    if (brushValid_) return;
    HBRUSH h = brush_->Handle();
    if (brush_->resource_ != selectedBrush_) {
        HGDIOBJ prev = SelectObject(handle_, h);
        if (!oldBrush_) oldBrush_ = prev;
        AddRef(brush_->resource_);
        ReleaseRef(std::exchange(selectedBrush_, brush_->resource_));
    }
    // Background colour and mode also decide what GDI puts behind text and in the gaps of dashed
    // pens, which is why the line and text methods call NeedBrush too.
    if (brush_->Style() == bsSolid) {
        SetBkColor(handle_, ColorToRGB(brush_->Color()));
        SetBkMode(handle_, OPAQUE);
    } else {
        // Inverts the three colour bytes and clears the top one: 0x0000FF gives 0xFFFF00.
        SetBkColor(handle_, ~ColorToRGB(brush_->Color()) & 0xFFFFFF);
        SetBkMode(handle_, TRANSPARENT);
    }
    brushValid_ = true;
}

// The original objects go back into the DC before the references are dropped, because dropping the
// last one may delete a handle and GDI refuses that while it is selected. With the flags cleared,
// the next drawing selects everything anew; the DC stays attached.
void TCanvas::DeselectHandles() {
    if (handle_) {
        if (oldFont_) SelectObject(handle_, oldFont_);
        if (oldPen_) SelectObject(handle_, oldPen_);
        if (oldBrush_) SelectObject(handle_, oldBrush_);
        if (dcBrushColor_ != CLR_INVALID) SetDCBrushColor(handle_, oldDcBrushColor_);
    }
    oldFont_ = oldPen_ = oldBrush_ = nullptr;
    ReleaseRef(std::exchange(selectedFont_, nullptr));
    ReleaseRef(std::exchange(selectedPen_, nullptr));
    ReleaseRef(std::exchange(selectedBrush_, nullptr));
    fontValid_ = penValid_ = brushValid_ = false;
    dcBrushColor_ = CLR_INVALID;
}

void TCanvas::Changing() {
    if (OnChanging) OnChanging(this);
}

void TCanvas::Changed() {
    if (OnChange) OnChange(this);
}

TPoint TCanvas::PenPos() {
    NeedHandle();
    TPoint p{};
    GetCurrentPositionEx(handle_, &p);
    return p;
}

void TCanvas::MoveTo(int x, int y) {
    NeedHandle();
    MoveToEx(handle_, x, y, nullptr);
}

void TCanvas::LineTo(int x, int y) {
    Changing();
    NeedHandle();
    NeedPen();
    NeedBrush();
    ::LineTo(handle_, x, y);
    Changed();
}

void TCanvas::Polyline(const TPoint* points, int count) {
    Changing();
    NeedHandle();
    NeedPen();
    NeedBrush();
    ::Polyline(handle_, points, count);
    Changed();
}

void TCanvas::Polygon(const TPoint* points, int count) {
    Changing();
    NeedHandle();
    NeedPen();
    NeedBrush();
    ::Polygon(handle_, points, count);
    Changed();
}

void TCanvas::Rectangle(int x1, int y1, int x2, int y2) {
    Changing();
    NeedHandle();
    NeedPen();
    NeedBrush();
    ::Rectangle(handle_, x1, y1, x2, y2);
    Changed();
}

void TCanvas::RoundRect(int x1, int y1, int x2, int y2, int x3, int y3) {
    Changing();
    NeedHandle();
    NeedPen();
    NeedBrush();
    ::RoundRect(handle_, x1, y1, x2, y2, x3, y3);
    Changed();
}

void TCanvas::Ellipse(int x1, int y1, int x2, int y2) {
    Changing();
    NeedHandle();
    NeedPen();
    NeedBrush();
    ::Ellipse(handle_, x1, y1, x2, y2);
    Changed();
}

// Needs handle_ to be set. For a plain solid colour it recolours the DC's stock brush, so filling
// in many colours creates no brush for each; hatched, clear and bitmap brushes use their own
// handle.
HBRUSH TCanvas::AreaBrush() {
    if (brush_->Style() != bsSolid || brush_->Bitmap()) return brush_->Handle();
    const COLORREF rgb = ColorToRGB(brush_->Color());
    if (rgb != dcBrushColor_) {
        const COLORREF was = SetDCBrushColor(handle_, rgb);
        // CLR_INVALID means this canvas has not touched the DC brush yet, so only then is the
        // returned colour the one DeselectHandles must restore.
        if (dcBrushColor_ == CLR_INVALID) oldDcBrushColor_ = was;
        dcBrushColor_ = rgb;
    }
    static const auto dcBrush = static_cast<HBRUSH>(GetStockObject(DC_BRUSH));
    return dcBrush;
}

// FillRect and FrameRect take the brush as an argument: it need not be
// selected into the DC.
void TCanvas::FillRect(const TRect& rect) {
    Changing();
    NeedHandle();
    ::FillRect(handle_, &rect, AreaBrush());
    Changed();
}

void TCanvas::FrameRect(const TRect& rect) {
    Changing();
    NeedHandle();
    ::FrameRect(handle_, &rect, AreaBrush());
    Changed();
}

void TCanvas::DrawFocusRect(const TRect& rect) {
    Changing();
    NeedHandle();
    NeedBrush();
    ::DrawFocusRect(handle_, &rect);
    Changed();
}

void TCanvas::TextOut(int x, int y, const std::wstring& text) {
    Changing();
    NeedHandle();
    NeedFont();
    NeedBrush();
    ExtTextOutW(handle_, x, y, static_cast<UINT>(textFlags_), nullptr, text.data(), static_cast<UINT>(text.size()),
                nullptr);
    Changed();
}

void TCanvas::TextRect(const TRect& rect, int x, int y, const std::wstring& text) {
    Changing();
    NeedHandle();
    NeedFont();
    NeedBrush();
    UINT options = ETO_CLIPPED | static_cast<UINT>(textFlags_);
    // The opaque option fills rect with the background colour NeedBrush has set; a clear brush
    // leaves what is already there behind the text.
    if (brush_->Style() != bsClear) options |= ETO_OPAQUE;
    ExtTextOutW(handle_, x, y, options, &rect, text.data(), static_cast<UINT>(text.size()), nullptr);
    Changed();
}

int TCanvas::TextRect(TRect& rect, std::wstring& text, UINT format) {
    Changing();
    NeedHandle();
    NeedFont();
    NeedBrush();
    int result;
    if (format & DT_MODIFYSTRING) {
        // Room for the ellipsis the system may put in.
        std::wstring buffer = text;
        buffer.append(4, L'\0');
        // The length given is that of the text without the padding, so the added nulls are not
        // drawn.
        result = DrawTextW(handle_, buffer.data(), static_cast<int>(text.size()), &rect, format);
        // Reads up to the first null, which drops unused padding and takes over a shortened text.
        text = buffer.c_str();
    } else {
        result = DrawTextW(handle_, text.data(), static_cast<int>(text.size()), &rect, format);
    }
    Changed();
    return result;
}

TSize TCanvas::TextExtent(const std::wstring& text) {
    NeedHandle();
    NeedFont();
    TSize size{};
    GetTextExtentPoint32W(handle_, text.data(), static_cast<int>(text.size()), &size);
    return size;
}

void TCanvas::Draw(int x, int y, TGraphic* graphic) {
    if (!graphic || graphic->Empty()) return;
    Changing();
    NeedHandle();
    // GDI paints a monochrome bitmap's 0 bits in the text colour and its 1 bits in the background
    // colour, so a graphic that blits one gets the font's and brush's colours.
    SetBkColor(handle_, ColorToRGB(brush_->Color()));
    SetTextColor(handle_, ColorToRGB(font_->Color()));
    graphic->Draw(this, Bounds(x, y, graphic->Width(), graphic->Height()));
    Changed();
}

void TCanvas::StretchDraw(const TRect& rect, TGraphic* graphic) {
    if (!graphic || graphic->Empty()) return;
    Changing();
    NeedHandle();
    graphic->Draw(this, rect);
    Changed();
}

void TCanvas::CopyRect(const TRect& dest, TCanvas* canvas, const TRect& source) {
    Changing();
    NeedAll();
    canvas->NeedHandle();
    // When colours are copied to a monochrome surface, GDI turns pixels of the source DC's
    // background colour white, so that colour has to be current on the source as well.
    canvas->NeedBrush();
    int dw = dest.right - dest.left, dh = dest.bottom - dest.top;
    int sw = source.right - source.left, sh = source.bottom - source.top;
    // Equal sizes copy pixel for pixel; 100 by 50 into 200 by 100 goes through StretchBlt.
    if (dw == sw && dh == sh)
        BitBlt(handle_, dest.left, dest.top, dw, dh, canvas->handle_, source.left, source.top, copyMode_);
    else
        StretchBlt(handle_, dest.left, dest.top, dw, dh, canvas->handle_, source.left, source.top, sw, sh,
                   copyMode_);
    Changed();
}

// Hands out the DC without selecting font, pen or brush first. The canvas does not see what draw
// selects or sets, so draw must put back what it changes, or later calls will trust flags that no
// longer hold.
void TCanvas::DrawWith(const std::function<void(HDC)>& draw) {
    Changing();
    NeedHandle();
    draw(handle_);
    Changed();
}

TColor TCanvas::Pixels(int x, int y) {
    NeedHandle();
    return GetPixel(handle_, x, y);
}

void TCanvas::SetPixels(int x, int y, TColor color) {
    Changing();
    NeedHandle();
    NeedPen();
    SetPixel(handle_, x, y, ColorToRGB(color));
    Changed();
}

TRect TCanvas::ClipRect() {
    NeedHandle();
    TRect r{};
    GetClipBox(handle_, &r);
    return r;
}

void TCanvas::Lock() {
    lock_.lock();
    // The count changes only while the lock is held: raised after locking here and lowered before
    // unlocking in Unlock.
    ++lockCount_;
}

void TCanvas::Unlock() {
    --lockCount_;
    lock_.unlock();
}

bool TCanvas::TryLock() {
    if (!lock_.try_lock()) return false;
    ++lockCount_;
    return true;
}

// ---------------------------------------------------------------------------
// Canvases of a paint cycle and of the screen
// ---------------------------------------------------------------------------

TPaintCycleCanvas::TPaintCycleCanvas(HWND window) : window_(window) {
    HDC dc = BeginPaint(window, &paint_);
    if (!dc) RaiseLastOSError();
    SetHandle(dc);
}

TPaintCycleCanvas::~TPaintCycleCanvas() {
    // Detaches first, so the original objects return to the DC before EndPaint ends its life; the
    // base destructor then finds no handle.
    SetHandle(nullptr);
    EndPaint(window_, &paint_);
}

// The DC has to go here: dc_ is destroyed before the base destructor runs, which would otherwise
// deselect from a DC already released.
TDesktopCanvas::~TDesktopCanvas() { FreeHandle(); }

void TDesktopCanvas::CreateHandle() {
    // If no DC can be had, SetHandle receives null and NeedHandle throws.
    dc_ = dcxFlags_ ? std::make_unique<TWindowDC>(GetDesktopWindow(), dcxFlags_) : std::make_unique<TWindowDC>(nullptr);
    SetHandle(dc_->Get());
}

void TDesktopCanvas::FreeHandle() {
    SetHandle(nullptr);
    dc_.reset();
}

void FreeIdleGraphicsObjects() {
    // Empties the idle list under the lock; resources still in use are not in it and stay shared.
    // Each leaves its table before it is destroyed, and the list is cleared last, once its
    // pointers no longer lead anywhere.
    std::lock_guard guard(resourceLock);
    for (GdiResource* res : IdleResources()) {
        ResourceTable(res->kind).erase(res->key);
        DestroyResource(res);
    }
    IdleResources().clear();
}
