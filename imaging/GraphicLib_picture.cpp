/*
 * Connects the PNG reader and a registry of file formats to the class library's bitmaps and
 * TPicture. On a load, the stream is decoded into a DibImage, a DIB section is made from it, and
 * the bitmap takes over the section's handle before transparency is set. The registry keeps class
 * entries that count the extensions pointing at them, and passes registrations and class removals
 * on to TPicture. FileFormatList gives null until StartGraphicLibUnit has run, and again after
 * FinishGraphicLibUnit.
 */
#include "imaging/GraphicLib_picture.h"

#include "imaging/dibsection.h"
#include "platform/graphics/jpeg.h"
#include "platform/rtl/scopeguard.h"

#include <algorithm>

// ---------------------------------------------------------------------------
// TGraphicLibGraphic
// ---------------------------------------------------------------------------

TGraphicLibGraphic::TGraphicLibGraphic() : colourManager_(std::make_unique<TColorManager>()) {}

TGraphicLibGraphic::~TGraphicLibGraphic() = default;

bool TGraphicLibGraphic::AcceptsFile(const std::wstring& fileName) {
    TFileStream stream(fileName, fmOpenRead | fmShareDenyWrite);
    return AcceptsStream(&stream);
}

bool TGraphicLibGraphic::AcceptsStream(TStream*) { return false; }

bool TGraphicLibGraphic::ReadProperties(TStream*, int) {
    properties_ = TImageProperties{};
    return false;
}

void TGraphicLibGraphic::Assign(TPersistent* source) {
    // For a source of another class the cast gives null and the properties stay as they were. The
    // colour manager is not copied in either case; each picture keeps its own.
    if (auto* other = dynamic_cast<TGraphicLibGraphic*>(source)) properties_ = other->properties_;
    TBitmap::Assign(source);
}

// ---------------------------------------------------------------------------
// TPNGGraphic
// ---------------------------------------------------------------------------

bool TPNGGraphic::AcceptsStream(TStream* stream) {
    StreamSource source(*stream);
    PngGraphicReader reader(ColourManager(), Properties());
    return reader.AcceptsStream(source);
}

bool TPNGGraphic::ReadProperties(TStream* stream, int) {
    StreamSource source(*stream);
    PngGraphicReader reader(ColourManager(), Properties());
    return reader.ReadProperties(source);
}

void TPNGGraphic::LoadFromStream(TStream* stream) {
    // Nothing of the previous picture stays: pixels and transparency.
    SetHandle(nullptr);
    SetTransparent(false);
    SetTransparentColor(clDefault);

    StreamSource source(*stream);
    PngGraphicReader reader(ColourManager(), Properties());
    // The reader is local, so the captured this cannot outlive the picture. The cast of stage goes
    // by number and needs both enums to list starting, running and ending in the same order.
    reader.OnProgress = [this](ProgressStage stage, std::uint8_t percent, bool redraw, const ProgressRect& area,
                               const std::wstring& message) {
        Progress(this, static_cast<TProgressStage>(stage), percent, redraw,
                 Rect(area.Left, area.Top, area.Right, area.Bottom), message);
    };
    DibImage image;
    auto install = [&] {
        TBitmapHandle section = CreateDibSectionOf(image);
        if (!section) throw EOutOfResources(SOutOfResources);
        SetHandle(section.Release());
    };
    {
        // The rows decoded before an error stay in the bitmap.
        TScopeGuard keepRows([&] {
            if (!image.Empty()) install();
        });
        reader.LoadFromStream(source, image);
        keepRows.Dismiss();
    }
    // Runs after the guard is dismissed, so a failure to make the section is thrown once and
    // install is not tried again during unwinding.
    install();
    // A decoding error skips this step, so a partly decoded picture keeps the transparency
    // switched off above.
    if (reader.TransparencyColour() != clNone) {
        SetTransparentColor(reader.TransparencyColour());
        SetTransparent(true);
    }
}

// ---------------------------------------------------------------------------
// TFileFormatList
// ---------------------------------------------------------------------------

TFileFormatList::~TFileFormatList() { RemoveAllFormats(); }

int TFileFormatList::IndexOfExtension(const std::wstring& extension) const {
    if (extension.empty()) return -1;
    for (std::size_t i = 0; i < extensions_.size(); ++i)
        if (SameText(extensions_[i].Extension, extension)) return static_cast<int>(i);
    return -1;
}

int TFileFormatList::IndexOfClass(TGraphicClass graphicClass) const {
    for (std::size_t i = 0; i < classes_.size(); ++i)
        if (classes_[i]->GraphicClass == graphicClass) return static_cast<int>(i);
    return -1;
}

TFileFormatList::TClassEntry* TFileFormatList::ClassEntryFor(TGraphicClass graphicClass,
                                                             const std::wstring& description) {
    int index = IndexOfClass(graphicClass);
    TClassEntry* entry;
    if (index >= 0) {
        entry = classes_[static_cast<std::size_t>(index)].get();
    } else {
        // Entries are held by pointer, so growth of classes_ does not move them and the Class
        // pointers in extensions_ stay valid. The count starts at 0; the caller must raise it when
        // an extension refers to the entry.
        classes_.push_back(std::make_unique<TClassEntry>(TClassEntry{graphicClass, std::wstring(), 0}));
        entry = classes_.back().get();
    }
    // An empty description keeps the earlier one: "jpg" passes none, so its class stays "JPG
    // images" as set by "jfif".
    if (!description.empty()) entry->Description = description;
    return entry;
}

void TFileFormatList::Release(TClassEntry* entry) {
    if (--entry->Count > 0) return;
    // Copied first, because the erase destroys entry while TPicture still has to be told the
    // class.
    TGraphicClass graphicClass = entry->GraphicClass;
    std::erase_if(classes_, [&](const std::unique_ptr<TClassEntry>& e) { return e.get() == entry; });
    TPicture::UnregisterGraphicClass(graphicClass);
}

void TFileFormatList::AddFormat(const std::wstring& extension, const std::wstring& commonDescription,
                                const std::wstring& individualDescription, std::uint8_t formatTypes, bool replace,
                                TGraphicClass graphicClass) {
    if (extension.empty()) return;
    int index = IndexOfExtension(extension);
    TClassEntry* entry;
    if (index < 0) {
        entry = ClassEntryFor(graphicClass, commonDescription);
        ++entry->Count;
        extensions_.push_back(TExtensionEntry{extension, individualDescription, formatTypes, entry});
    } else {
        // Thrown before ClassEntryFor runs, so a refused extension leaves behind neither a class
        // entry with count 0 nor a changed description.
        if (!replace) throw EInvalidGraphic(SRegisterTwice, {extension});
        TExtensionEntry& existing = extensions_[static_cast<std::size_t>(index)];
        entry = ClassEntryFor(graphicClass, commonDescription);
        // If the extension already belongs to this class, no count changes. Moving "png" from
        // TPNGGraphic to another class raises that class's count by 1 and takes TPNGGraphic's from
        // 1 to 0, which drops its entry.
        if (existing.Class != entry) {
            ++entry->Count;
            TClassEntry* old = std::exchange(existing.Class, entry);
            // The old class leaves the list when this was its last
            // extension; its registration with TPicture is overridden by the
            // newer one below.
            if (--old->Count <= 0)
                std::erase_if(classes_, [&](const std::unique_ptr<TClassEntry>& e) { return e.get() == old; });
        }
    }
    // Comes after the class entry is settled, since the fallback reads its description: "wmf" is
    // registered as "Windows metafiles", "emf" with its own text.
    TPicture::RegisterFileFormat(extension, individualDescription.empty() ? entry->Description : individualDescription,
                                 graphicClass);
}

void TFileFormatList::RemoveFormat(const std::wstring& extension, TGraphicClass graphicClass) {
    // With an extension given, graphicClass is ignored; the class is taken from the entry found.
    if (!extension.empty()) {
        int index = IndexOfExtension(extension);
        if (index < 0) return;
        TClassEntry* entry = extensions_[static_cast<std::size_t>(index)].Class;
        // Erased before Release, which may free the class entry this extension points to.
        extensions_.erase(extensions_.begin() + index);
        Release(entry);
        return;
    }
    int classIndex = IndexOfClass(graphicClass);
    if (classIndex < 0) return;
    TClassEntry* entry = classes_[static_cast<std::size_t>(classIndex)].get();
    // Runs from the back, so an erase shifts only elements already visited, and stops once the
    // count reaches 0.
    for (std::size_t i = extensions_.size(); i-- > 0 && entry->Count > 0;) {
        if (extensions_[i].Class != entry) continue;
        extensions_.erase(extensions_.begin() + static_cast<std::ptrdiff_t>(i));
        --entry->Count;
    }
    classes_.erase(classes_.begin() + classIndex);
    TPicture::UnregisterGraphicClass(graphicClass);
}

void TFileFormatList::RemoveAllFormats() {
    for (const auto& entry : classes_) TPicture::UnregisterGraphicClass(entry->GraphicClass);
    classes_.clear();
    extensions_.clear();
}

// ---------------------------------------------------------------------------
// Unit start and end
// ---------------------------------------------------------------------------

namespace {
std::unique_ptr<TFileFormatList>& GlobalList() {
    static std::unique_ptr<TFileFormatList> list;
    return list;
}
}  // namespace

TFileFormatList* FileFormatList() { return GlobalList().get(); }

void StartGraphicLibUnit() {
    // A repeated start keeps the existing list; making a new one would destroy it and drop formats
    // added since.
    if (GlobalList()) return;
    GlobalList() = std::make_unique<TFileFormatList>();
    TFileFormatList& list = *GlobalList();
    TGraphicClass bitmap = TBitmap::StaticClass(), icon = TIcon::StaticClass(), metafile = TMetafile::StaticClass(),
                  jpeg = TJPEGImage::StaticClass();
    // After these calls the class counts are 3 for bitmaps, 1 for icons, 2 for metafiles, 4 for
    // JPEG and 1 for TPNGGraphic.
    list.AddFormat(L"bmp", SWindowsBitmaps, L"", ftRaster, false, bitmap);
    list.AddFormat(L"ico", SWindowsIcons, L"", ftRaster, false, icon);
    list.AddFormat(L"wmf", SWindowsMetafiles, L"", ftVector, false, metafile);
    list.AddFormat(L"emf", SWindowsMetafiles, SWindowsEnhancedMetafiles, ftVector, false, metafile);
    list.AddFormat(L"jfif", SJPGImages, SJFIFImages, ftRaster, false, jpeg);
    list.AddFormat(L"jpg", L"", SJPGImages, ftRaster, false, jpeg);
    list.AddFormat(L"jpe", L"", SJPEImages, ftRaster, false, jpeg);
    list.AddFormat(L"jpeg", L"", SJPEGImages, ftRaster, false, jpeg);
    list.AddFormat(L"rle", SWindowsBitmaps, SRLEBitmaps, ftRaster, false, bitmap);
    list.AddFormat(L"dib", L"", SDIBBitmaps, ftRaster, false, bitmap);
    list.AddFormat(L"png", SPortableNetworkGraphic, L"", ftRaster, false, TPNGGraphic::StaticClass());
}

void FinishGraphicLibUnit() {
    if (!GlobalList()) return;
    TFileFormatList& list = *GlobalList();
    // With only the start's formats present, these two removals take the bitmap class from 3
    // extensions to 1, so it stays registered for "bmp" until the list is freed.
    list.RemoveFormat(L"rle", TBitmap::StaticClass());
    list.RemoveFormat(L"dib", TBitmap::StaticClass());
    list.RemoveFormat(L"", TPNGGraphic::StaticClass());
    GlobalList().reset();
}
