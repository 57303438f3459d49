// TGraphic, TPicture and the registry of picture file formats.
#include "platform/rtl/fileutils.h"
#include "platform/graphics/graphics.h"
#include "platform/graphics/jpeg.h"
#include "platform/rtl/filer.h"

#include <algorithm>

// ---------------------------------------------------------------------------
// TGraphic
// ---------------------------------------------------------------------------

TGraphic::~TGraphic() = default;

// The two sizes are set one after the other, so between the calls the graphic has its new width
// and its old height.
void TGraphic::SetSize(int width, int height) {
    SetWidth(width);
    SetHeight(height);
}

void TGraphic::SetTransparent(bool value) {
    // Setting the value it already has neither marks the graphic as modified nor fires OnChange.
    if (value == transparent_) return;
    transparent_ = value;
    Changed(this);
}

void TGraphic::SetPalette(HPALETTE) {}

// The two directions differ: true goes through Changed and fires OnChange even when the flag is
// already set, while false clears the flag without telling anyone.
void TGraphic::SetModified(bool value) {
    if (value)
        Changed(this);
    else
        modified_ = false;
}

// The bitmap does the conversion, since it can take another graphic through AssignGraphic; other
// targets are left to the base class.
void TGraphic::AssignTo(TPersistent* dest) {
    if (auto* bitmap = dynamic_cast<TBitmap*>(dest)) {
        bitmap->AssignGraphic(this);
        return;
    }
    TPersistent::AssignTo(dest);
}

// The flag is set before the event, so a handler already sees the graphic as modified. The
// argument is ignored: handlers get this graphic as the sender.
void TGraphic::Changed(TObject*) {
    modified_ = true;
    if (OnChange) OnChange(this);
}

void TGraphic::Progress(TObject* sender, TProgressStage stage, std::uint8_t percentDone, bool redrawNow,
                        const TRect& rect, const std::wstring& message) {
    if (OnProgress) OnProgress(sender, stage, percentDone, redrawNow, rect, message);
}

void TGraphic::LoadFromFile(const std::wstring& fileName) {
    TFileStream stream(fileName, fmOpenRead | fmShareDenyWrite);
    LoadFromStream(&stream);
}

void TGraphic::SaveToFile(const std::wstring& fileName) {
    TFileStream stream(fileName, fmCreate);
    SaveToStream(&stream);
}

// Compares stored forms: both graphics must be of exactly the same class and write the same bytes.
// That costs two full copies in memory, and two pictures that look alike but encode differently
// count as different.
bool TGraphic::Equals(TGraphic* other) {
    if (!other || other->ClassType() != ClassType()) return false;
    // Settles the empty cases first, so WriteData is not called here for a graphic without
    // contents. Two empty ones are equal; an empty and a filled one are not.
    if (Empty() || other->Empty()) return Empty() && other->Empty();
    TMemoryStream a, b;
    WriteData(&a);
    other->WriteData(&b);
    // The sizes must be compared first, because this form of std::equal takes the length from the
    // first range alone and would read past the end of a shorter b.
    return a.Size() == b.Size() &&
           std::equal(static_cast<const char*>(a.Memory()), static_cast<const char*>(a.Memory()) + a.Size(),
                      static_cast<const char*>(b.Memory()));
}

void TGraphic::DefineProperties(TFiler& filer) {
    bool hasData;
    // With an ancestor only a difference from it is worth storing; without one, any contents are.
    if (auto* ancestor = dynamic_cast<TGraphic*>(filer.Ancestor()))
        hasData = !Equals(ancestor);
    else
        hasData = !Empty();
    filer.DefineBinaryProperty(
        L"Data", [this](TStream& s) { ReadData(&s); }, [this](TStream& s) { WriteData(&s); }, hasData);
}

void TGraphic::ReadData(TStream* stream) { LoadFromStream(stream); }

void TGraphic::WriteData(TStream* stream) { SaveToStream(stream); }

// ---------------------------------------------------------------------------
// The registry of file formats
// ---------------------------------------------------------------------------

namespace {
// The library's own picture classes are known to the class registry from
// the start, so that a stored picture that names one reads back in any
// stored form, whatever file formats are registered at the time. This is
// the one place that registers them; registering is order-free (a class
// registered again changes nothing), so a static initialiser serves.
[[maybe_unused]] const bool graphicClassesRegistered = [] {
    RegisterClasses({TBitmap::StaticClass(), TIcon::StaticClass(), TMetafile::StaticClass(), TJPEGImage::StaticClass()});
    return true;
}();

// Registering and looking up both pass through here, so extensions can be compared exactly: ".JPG"
// and "jpg" both become "jpg". Only one leading dot is removed.
std::wstring NormalExtension(const std::wstring& extension) {
    std::wstring e = extension;
    if (!e.empty() && e[0] == L'.') e.erase(0, 1);
    return AnsiLowerCase(e);
}

// The list is built at the first call, so a static initialiser elsewhere can register a format
// whatever the order in which statics start.
std::vector<TPicture::TFileFormat>& Formats() {
    // Process lifetime: formats may be unregistered while other statics end.
    static auto* formats = new std::vector<TPicture::TFileFormat>{
        {L"bmp", L"Bitmaps", TBitmap::StaticClass()},
        {L"ico", L"Icons", TIcon::StaticClass()},
        {L"emf", L"Enhanced Metafiles", TMetafile::StaticClass()},
        {L"wmf", L"Metafiles", TMetafile::StaticClass()},
        {L"jpg", L"JPEG Image File", TJPEGImage::StaticClass()},
        {L"jpeg", L"JPEG Image File", TJPEGImage::StaticClass()},
    };
    return *formats;
}

// Searches from the newest entry back, so a later registration of an extension hides an earlier
// one, built-in formats included. The result points into the vector and holds only until a format
// is added or removed.
const TPicture::TFileFormat* FindFormat(const std::wstring& extension) {
    std::wstring e = NormalExtension(extension);
    auto& formats = Formats();
    for (auto it = formats.rbegin(); it != formats.rend(); ++it)
        if (it->Extension == e) return &*it;
    return nullptr;
}
}  // namespace

void TPicture::RegisterFileFormat(const std::wstring& extension, const std::wstring& description,
                                  TGraphicClass graphicClass) {
    // Checked before anything is registered. LoadFromFile casts what the class creates to TGraphic
    // without a further test and depends on this.
    if (!graphicClass || !graphicClass->InheritsFrom(TGraphic::StaticClass()))
        throw EInvalidGraphic(L"Not a graphic class");
    // ReadData finds classes by name in the class registry, not in the format list, so a new
    // format's class has to be entered there too.
    RegisterClass(graphicClass);
    Formats().push_back({NormalExtension(extension), description, graphicClass});
}

void TPicture::UnregisterGraphicClass(TGraphicClass graphicClass) {
    auto& formats = Formats();
    // Descendants go as well: passing TGraphic's class would empty the list. The class registry is
    // not touched here.
    std::erase_if(formats, [&](const TFileFormat& f) { return f.GraphicClass->InheritsFrom(graphicClass); });
}

TGraphicClass TPicture::FileFormatClass(const std::wstring& extension) {
    const TFileFormat* f = FindFormat(extension);
    return f ? f->GraphicClass : nullptr;
}

std::wstring TPicture::FileFormatDescription(const std::wstring& extension) {
    const TFileFormat* f = FindFormat(extension);
    return f ? f->Description : std::wstring();
}

std::vector<TPicture::TFileFormat> TPicture::FileFormats() { return Formats(); }

// ---------------------------------------------------------------------------
// TPicture
// ---------------------------------------------------------------------------

TPicture::TPicture() = default;

// The picture owns its graphic; callers that get a pointer to it must not free it.
TPicture::~TPicture() { TObject::Free(graphic_); }

// Takes ownership of graphic, or empties the picture when it is null. The new graphic is in place
// before the old one is freed and before Changed runs, so handlers find the picture complete. The
// graphic already held must not be passed, as it would be freed while still in use.
void TPicture::SetOwnedGraphic(TGraphic* graphic) {
    TGraphic* old = graphic_;
    graphic_ = graphic;
    if (graphic_) {
        // Replaces whatever handlers the graphic had. They capture this picture, which is why the
        // graphic must not outlive it.
        graphic_->OnChange = [this](TObject* sender) { Changed(sender); };
        graphic_->OnProgress = [this](TObject* sender, TProgressStage stage, std::uint8_t percent, bool redraw,
                                      const TRect& rect, const std::wstring& message) {
            if (OnProgress) OnProgress(sender, stage, percent, redraw, rect, message);
        };
    }
    TObject::Free(old);
    Changed(this);
}

// Stores a copy of the same class as value, which stays the caller's. The copy is finished before
// the old graphic is freed, so a failing Assign leaves the picture as it was, and value may even
// be the graphic held now.
void TPicture::SetGraphic(TGraphic* value) {
    TObjectPtr<TGraphic> copy;
    if (value) {
        copy.reset(static_cast<TGraphic*>(value->ClassType()->Create()));
        copy->Assign(value);
    }
    SetOwnedGraphic(copy.release());
}

void TPicture::SetBitmap(TBitmap* value) { SetGraphic(value); }

// Returns the present graphic if it is a T or derived from it. Otherwise the picture's contents
// are dropped for a new, empty T and Changed runs: asking a picture that holds an icon for its
// Bitmap loses the icon.
template <class T>
T* TPicture::ForceGraphic() {
    if (auto* g = dynamic_cast<T*>(graphic_)) return g;
    auto* g = new T();
    SetOwnedGraphic(g);
    return g;
}

TBitmap* TPicture::Bitmap() { return ForceGraphic<TBitmap>(); }
TIcon* TPicture::Icon() { return ForceGraphic<TIcon>(); }
TMetafile* TPicture::Metafile() { return ForceGraphic<TMetafile>(); }

int TPicture::Width() const { return graphic_ ? graphic_->Width() : 0; }
int TPicture::Height() const { return graphic_ ? graphic_->Height() : 0; }

void TPicture::LoadFromFile(const std::wstring& fileName) {
    std::wstring ext = ExtractFileExt(fileName);
    // The extension alone picks the class; the contents of the file are not looked at. An unknown
    // one throws before the picture is touched.
    TGraphicClass cls = FileFormatClass(ext);
    if (!cls) throw EInvalidGraphic(SUnknownExtension, {NormalExtension(ext)});
    TObjectPtr<TGraphic> graphic(static_cast<TGraphic*>(cls->Create()));
    // Passes on the progress of the load, as SetOwnedGraphic connects the graphic only afterwards.
    // OnChange stays unconnected until then, and a load that throws leaves the old graphic in
    // place.
    graphic->OnProgress = [this](TObject* sender, TProgressStage stage, std::uint8_t percent, bool redraw,
                                 const TRect& rect, const std::wstring& message) {
        if (OnProgress) OnProgress(sender, stage, percent, redraw, rect, message);
    };
    graphic->LoadFromFile(fileName);
    SetOwnedGraphic(graphic.release());
}

void TPicture::SaveToFile(const std::wstring& fileName) {
    // An empty picture writes no file. The graphic decides the format, and the extension is not
    // checked here.
    if (graphic_) graphic_->SaveToFile(fileName);
}

void TPicture::Assign(TPersistent* source) {
    if (!source) {
        SetGraphic(nullptr);
    } else if (auto* p = dynamic_cast<TPicture*>(source)) {
        if (p != this) SetGraphic(p->graphic_);
    } else if (auto* g = dynamic_cast<TGraphic*>(source)) {
        SetGraphic(g);
    } else {
        TPersistent::Assign(source);
    }
}

void TPicture::Changed(TObject*) {
    if (OnChange) OnChange(this);
}

void TPicture::DefineProperties(TFiler& filer) {
    bool hasData;
    // The pointer test also covers two empty pictures. If only one of the two is empty the data is
    // stored, so a picture emptied against its ancestor is recorded as such.
    if (auto* ancestor = dynamic_cast<TPicture*>(filer.Ancestor())) {
        hasData = !(ancestor->graphic_ == graphic_ ||
                    (ancestor->graphic_ && graphic_ && ancestor->graphic_->Equals(graphic_)));
    } else {
        hasData = graphic_ != nullptr;
    }
    filer.DefineBinaryProperty(
        L"Data", [this](TStream& s) { ReadData(s); }, [this](TStream& s) { WriteData(s); }, hasData);
}

// Reads one byte of length, that many bytes of class name, then the graphic's own data. With a
// name of seven bytes the graphic's data starts at offset 8.
void TPicture::ReadData(TStream& stream) {
    std::uint8_t length = 0;
    stream.ReadBuffer(&length, 1);
    std::string name(length, '\0');
    stream.ReadBuffer(name.data(), length);
    // The class comes from the class registry, which knows every picture
    // class (the library's own and each registered file format's); a
    // registered class that is no picture is refused like an unknown one.
    TGraphicClass cls = GetClass(AnsiDecode(name));
    if (cls && !cls->InheritsFrom(TGraphic::StaticClass())) cls = nullptr;
    if (!cls) {
        // A kind of picture this program does not know: the picture stays
        // empty and the stored bytes are skipped.
        SetOwnedGraphic(nullptr);
        return;
    }
    // Read into a separate object, so an exception from the stream leaves the present graphic
    // alone.
    TObjectPtr<TGraphic> graphic(static_cast<TGraphic*>(cls->Create()));
    graphic->ReadData(&stream);
    SetOwnedGraphic(graphic.release());
}

void TPicture::WriteData(TStream& stream) {
    std::string name = graphic_ ? AnsiEncode(graphic_->ClassName()) : std::string();
    // The length has to fit its single byte, and the same clamped value bounds the name written,
    // so the two agree. An empty picture is stored as one zero byte.
    std::uint8_t length = static_cast<std::uint8_t>(std::min<size_t>(name.size(), 255));
    stream.WriteBuffer(&length, 1);
    stream.WriteBuffer(name.data(), length);
    if (graphic_) graphic_->WriteData(&stream);
}
